// libFuzzer target: any bytes as a result file. Opens it, loads every step with every
// item as the contour item, runs every value query and checks that the indexes the
// model hands out stay inside its lists, and that what a load keeps from an earlier one
// (node presence, neighbours) is what it would derive anew.
#include "model/ResultModel.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace rm = mdVelornResultModel;

// Aborting makes libFuzzer keep the input as a crash; unlike assert, the test also runs in builds
// with NDEBUG.
void Check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "model invariant broken: %s\n", what);
        std::abort();
    }
}

// Covers what opening alone must establish, so it runs once per input, before a step is loaded.
void CheckShape(const ResultModel &m)
{
    const ResultMesh &mesh = m.Mesh;
    // A negative count fails here too: cast to size_t it becomes a huge number.
    Check(m.Steps.size() == size_t(m.StepCount), "step count");
    Check(m.Items.size() == size_t(m.ItemCount), "item count");
    Check(mesh.Nodes().size() == size_t(mesh.NodeCount), "node count");
    Check(mesh.Elements().size() == size_t(mesh.ElementCount), "element count");
    Check(m.DispXItem >= -1 && m.DispXItem < m.ItemCount, "DispXItem");
    Check(m.DispYItem >= -1 && m.DispYItem < m.ItemCount, "DispYItem");
    for (size_t s = 1; s < m.Steps.size(); ++s)
        Check(m.Steps[s].FilePos > m.Steps[s - 1].FilePos, "step positions");
    // Recounts node uses from the elements. A node listed twice in one element counts twice: nodes
    // 5, 5, 7 give node 5 two uses, so its adjacency needs two entries. Numbers outside the node
    // list are skipped.
    std::vector<size_t> uses(size_t(mesh.NodeCount), 0);
    for (const ResultElement &element : mesh.Elements())
        for (int32_t n : element.Nodes)
            if (n >= 0 && n < mesh.NodeCount)
                ++uses[size_t(n)];
    for (int32_t n = 0; n < mesh.NodeCount; ++n) {
        const std::span<const int32_t> elements = mesh.AdjElements(n);
        const std::vector<int32_t> sides = mesh.AdjSides(n);
        Check(elements.size() == uses[size_t(n)], "adjacency count");
        for (size_t j = 0; j < elements.size(); ++j) {
            const int32_t e = elements[j];
            Check(e >= 0 && e < mesh.ElementCount, "adjacent element");
            const std::span<const int32_t> nodes = mesh.Elements()[size_t(e)].Nodes;
            // The range tests come first so that the last one never indexes outside the element's
            // nodes.
            Check(sides[j] >= 0 && size_t(sides[j]) < nodes.size() && nodes[size_t(sides[j])] == n,
                  "adjacent side");
        }
    }
}

// Holds only after a successful LoadStep, and relies on the adjacency that CheckShape has already
// verified.
void CheckStep(const ResultModel &m)
{
    const ResultMesh &mesh = m.Mesh;
    Check(mesh.Value.size() == size_t(mesh.NodeCount), "node values");
    Check(mesh.Present.size() == size_t(mesh.NodeCount), "node presence");
    Check(mesh.Group.size() == size_t(mesh.ElementCount), "element states");
    // Neighbours may be empty as a whole; otherwise they hold one entry for each side in the mesh.
    Check(mesh.Neighbours.empty() || mesh.Neighbours.size() == size_t(mesh.Shape->SideCount),
          "side count");
    for (int32_t e = 0; e < mesh.ElementCount; ++e) {
        const ResultElement &element = mesh.Elements()[size_t(e)];
        Check(mesh.Shape->FirstSide(size_t(e)) + int64_t(element.Nodes.size())
                  <= mesh.Shape->SideCount,
              "element sides");
        const std::span<const int32_t> neighbours = mesh.ElementNeighbours(e);
        Check(neighbours.empty() || neighbours.size() == element.Nodes.size(), "neighbour count");
        for (int32_t n : neighbours)
            Check(n >= -1 && n < mesh.ElementCount, "neighbour");
    }
    for (int32_t n = 0; n < mesh.NodeCount; ++n) {
        // A node is present when at least one element using it has a state of 0 or more: states -1
        // and 2 give present, -1 alone or no element gives absent.
        bool present = false;
        for (int32_t e : mesh.AdjElements(n))
            present = present || mesh.Group[size_t(e)] >= 0;
        Check(bool(mesh.Present[size_t(n)]) == present, "node presence");
    }
    Check(m.Values.size() == size_t(m.ItemCount), "item values");
    // A negative Count is accepted here and must come with no values, whereas Stored rejects it in
    // query results.
    for (const ResultValues &v : m.Values)
        Check(v.Values.size() == size_t(std::max(v.Count, 0)), "value count");
}

// Every query result holds its values stored.
const ResultValues &Stored(const ResultValues &v)
{
    Check(v.Count >= 0 && v.Values.size() == size_t(v.Count), "query result count");
    return v;
}

// Also runs after a failed load, so the queries must cope with whatever the model then holds.
void Query(const ResultModel &m)
{
    for (bool difference : {false, true}) {
        Stored(rm::GetNodeValues(difference, m.Mesh));
        Stored(rm::GetDisplacementX(m, difference));
        Stored(rm::GetDisplacementY(m, difference));
        // Goes one past either end: those two queries must still give a consistent result, but the
        // item lists cannot be indexed with them.
        for (int32_t item = -1; item <= m.ItemCount; ++item) {
            // Held as an object, since Stored returns a reference to its argument and a temporary
            // would be gone after this statement.
            const ResultValues values = Stored(rm::GetItemValues(item, m, difference));
            if (item < 0 || item >= m.ItemCount)
                continue;
            const int32_t group = m.Items[size_t(item)].Group;
            const ResultValues &base = m.BaseValues[size_t(item)];
            Stored(rm::ExpandElementValues(group, m.Mesh, values));
            Stored(rm::ExpandElementValues(group, m.Mesh, base));
            Stored(rm::ElementToNodeValues(values, m.Mesh, group));
            Stored(rm::SubtractValues(values, base));
        }
    }
}

// Neighbours that a load kept from an earlier rebuild of the same states are those a
// rebuild gives now.
void CheckNeighbours(const ResultModel &m)
{
    // The rebuild works on a copy, leaving the model under test as the load left it.
    ResultModel rebuilt = m;
    rm::BuildElementNeighbours(rebuilt.Mesh);
    Check(rebuilt.Mesh.Neighbours == m.Mesh.Neighbours, "kept neighbours");
}

// Global because the exit handler, a lambda without captures, must reach it. It is constructed
// before the handler is registered, so it is destroyed only after the handler has run.
std::string gInputPath;

// The input's file, one per fuzzing process, removed when the process ends.
const std::string &InputPath()
{
    if (gInputPath.empty()) {
        // The process number keeps parallel fuzzing processes from overwriting each other's input.
        gInputPath = "/tmp/fuzz_open_result-" + std::to_string(getpid()) + ".qvd";
        std::atexit([] { std::remove(gInputPath.c_str()); });
    }
    return gInputPath;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Mode "wb" truncates, so no tail of a longer previous input remains.
    FILE *f = std::fopen(InputPath().c_str(), "wb");
    if (!f)
        std::abort();
    if (size)
        std::fwrite(data, 1, size, f);
    // Closing flushes the bytes, which must happen before the model opens the file by name.
    std::fclose(f);

    ResultModel m;
    if (rm::OpenResultFile(QString::fromStdString(InputPath()), m)) {
        CheckShape(m);
        // With 2 steps this tries -1, 0, 1 and 2, so out-of-range steps and items are requested as
        // well.
        for (int32_t step = -1; step <= m.StepCount; ++step) {
            for (int32_t item = -1; item <= m.ItemCount; ++item) {
                const int32_t standard = step - 1;
                // Items -1 and 0 load without keeping; later items of the same step reuse the
                // neighbours.
                const bool keep = item > 0;
                if (rm::LoadStep(step, item, m, keep, standard)) {
                    CheckStep(m);
                    if (!keep)
                        CheckNeighbours(m);
                }
                Query(m);
            }
        }
        // Steps in turn, every second one keeping the neighbours of the one before.
        for (int32_t step = 0; step < m.StepCount; ++step) {
            const bool keep = step % 2 == 1;
            if (rm::LoadStep(step, 0, m, keep, step - 2) && !keep)
                CheckNeighbours(m);
        }
        // The copy loads a step of its own and is destroyed only after the original has been
        // closed.
        ResultModel copy = m;
        if (m.StepCount > 0)
            rm::LoadStep(m.StepCount - 1, 0, copy, false, 0);
        rm::CloseResultFile(m);
        Check(rm::IsResultClosed(m), "closed");
        Check(!rm::LoadStep(0, 0, m, false, -1), "load after close");
    }
    return 0;
}
