// A large synthetic result for the benchmarks: a square grid of nodes cut into
// triangles, with two displacement items, two more nodal items and one element item (or,
// with threeItems, the displacement items and the element item alone).
// Every element is present at the even steps; at the odd ones every hundredth is absent,
// so that consecutive steps differ in their element states.
#pragma once

#include <QString>

#include <cstdint>

struct LargeResult
{
    int32_t grid = 1000;  // nodes per side: grid * grid nodes, 2 (grid - 1)^2 triangles
    int32_t steps = 20;
    bool threeItems = false;

    int32_t nodeCount() const { return grid * grid; }
    int32_t elementCount() const { return 2 * (grid - 1) * (grid - 1); }
    // Bytes of the node and element blocks: the mesh as the file holds it.
    int64_t meshBytes() const;
    // Elements absent at step s.
    int32_t absentCount(int32_t s) const;
    // Bytes of step s's record.
    int64_t stepBytes(int32_t s) const;
    int64_t fileBytes() const;

    // The result of the largest grid with steps steps (five items) whose file stays
    // within the format's 32-bit positions.
    static LargeResult largest(int32_t steps);

    // The file for this result in folder, written unless a file of the expected size is
    // already there. Empty when it cannot be written.
    QString ensure(const QString &folder) const;

private:
    static constexpr int32_t kAbsentEvery = 100;
    // The nodal items' count; the element item comes after them.
    int32_t nodalItems() const { return threeItems ? 2 : 4; }
    static bool absent(int32_t s, int32_t e);
};
