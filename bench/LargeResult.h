// A large synthetic result for the benchmarks: a square grid of nodes cut into
// triangles, with two displacement items, two more nodal items and one element item.
#pragma once

#include <QString>

#include <cstdint>

struct LargeResult
{
    int32_t grid = 1000;  // nodes per side: grid * grid nodes, 2 (grid - 1)^2 triangles
    int32_t steps = 20;

    int32_t nodeCount() const { return grid * grid; }
    int32_t elementCount() const { return 2 * (grid - 1) * (grid - 1); }
    // Bytes of the node and element blocks: the mesh as the file holds it.
    int64_t meshBytes() const;
    // Bytes of one step record.
    int64_t stepBytes() const;
    int64_t fileBytes() const;

    // The file for this result in folder, written unless a file of the expected size is
    // already there. Empty when it cannot be written.
    QString ensure(const QString &folder) const;
};
