// Element neighbours across the sides of present elements.
#include "ModelTestSupport.h"


#include <algorithm>
#include <map>
#include <utility>

using namespace mdVelornResultModel;

namespace {

using Neighbours = std::vector<std::vector<int32_t>>;

Neighbours NeighboursOf(const ResultModel &m)
{
    Neighbours out;
    for (int32_t e = 0; e < m.Mesh.ElementCount; ++e) {
        const auto list = m.Mesh.ElementNeighbours(e);
        out.emplace_back(list.begin(), list.end());
    }
    return out;
}

// The relation built the plain way: the uses of each line in a map, in the order found.
Neighbours Reference(const ResultModel &m)
{
    std::map<std::pair<int32_t, int32_t>, std::vector<std::pair<int32_t, int32_t>>> lines;
    Neighbours out;
    const auto &elements = m.Mesh.Elements();
    for (const ResultElement &e : elements)
        out.emplace_back(e.Nodes.size(), -1);
    for (size_t e = 0; e < elements.size(); ++e) {
        if (m.Mesh.Group[e] < 0)
            continue;
        const auto nodes = elements[e].Nodes;
        for (size_t k = 0; k < nodes.size(); ++k) {
            const int32_t a = nodes[k];
            const int32_t b = nodes[(k + 1) % nodes.size()];
            lines[std::minmax(a, b)].emplace_back(int32_t(e), int32_t(k));
        }
    }
    for (const auto &[ends, uses] : lines) {
        for (size_t j = 1; j < uses.size(); ++j) {
            const auto [e0, s0] = uses[0];
            const auto [ej, sj] = uses[j];
            if (j == 1)
                out[size_t(e0)][size_t(s0)] = ej;
            out[size_t(ej)][size_t(sj)] = e0;
        }
    }
    return out;
}

Neighbours Load(ResultModel m)
{
    EXPECT_TRUE(LoadStep(0, 0, m, false, -1));
    return NeighboursOf(m);
}

// Node presence the plain way: the nodes of the present elements.
std::vector<uint8_t> PlainPresence(const ResultModel &m)
{
    std::vector<uint8_t> present(size_t(m.Mesh.NodeCount), 0);
    for (size_t e = 0; e < m.Mesh.Elements().size(); ++e)
        for (int32_t n : m.Mesh.Elements()[e].Nodes)
            if (m.Mesh.Group[e] >= 0 && n >= 0 && n < m.Mesh.NodeCount)
                present[size_t(n)] = 1;
    return present;
}

} // namespace

TEST_F(ModelTest, NeighbourCases)
{
    struct Case
    {
        const char *name;
        int32_t nodeCount;
        std::vector<std::vector<int32_t>> elements;
        std::vector<int32_t> states;
        Neighbours expected;
    };
    const Case cases[] = {
        {"two triangles", 4, {{1, 2, 3}, {3, 2, 4}}, {0, 0}, {{-1, 1, -1}, {0, -1, -1}}},
        {"shared first side", 4, {{2, 3, 1}, {4, 3, 2}}, {0, 0}, {{1, -1, -1}, {-1, 0, -1}}},
        {"first absent", 4, {{1, 2, 3}, {3, 2, 4}}, {-1, 0}, {{-1, -1, -1}, {-1, -1, -1}}},
        {"line on a triangle side", 3, {{1, 2, 3}, {2, 1}}, {0, 0}, {{1, -1, -1}, {0, 0}}},
        {"lone line", 2, {{1, 2}}, {0}, {{0, 0}}},
        {"three on one side", 5, {{1, 2, 3}, {2, 1, 4}, {1, 2, 5}}, {0, 1, 0},
         {{1, -1, -1}, {0, -1, -1}, {0, -1, -1}}},
        {"out-of-range nodes match by index", 3, {{1, 0, 9}, {9, 0, 2}}, {0, 0},
         {{-1, 1, -1}, {0, -1, -1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ResultModel m = open(OneStepResult(c.nodeCount, c.elements, c.states, {}));
        EXPECT_EQ(Load(m), c.expected);
    }
}

TEST_F(ModelTest, KeptNeighboursStayFromTheEarlierStep)
{
    ResultFileWriter::Result r = OneStepResult(4, {{1, 2, 3}, {3, 2, 4}}, {0, 0}, {});
    r.steps.push_back({2.0, QString(), {0, -1}, {{}}});
    ResultModel m = open(r);
    // The neighbour across side 1 of element 0 after each load: step, keep, standard step.
    struct Load
    {
        int32_t step;
        bool keep;
        int32_t standard;
        int32_t across;
    };
    const Load loads[] = {
        {0, false, -1, 1}, {1, true, -1, 1},  {1, false, -1, -1}, {0, true, -1, -1},
        {0, false, -1, 1}, {0, false, 1, 1},  {1, false, 0, -1},  {1, false, -1, -1},
        {0, true, 1, -1},  {0, false, 0, 1},
    };
    for (const Load &l : loads) {
        SCOPED_TRACE(testing::Message() << l.step << (l.keep ? " kept" : "") << " against " << l.standard);
        ASSERT_TRUE(LoadStep(l.step, 0, m, l.keep, l.standard));
        EXPECT_EQ(NeighboursOf(m)[0][1], l.across);
    }
}

// The random mesh gives the relation of the plain algorithm at every step, also when the
// steps are loaded again in another order and into a copy.
TEST_F(ModelTest, NeighboursMatchThePlainAlgorithm)
{
    QRandomGenerator rng(7);
    ResultFileWriter::Result r = RandomMesh(rng);
    for (int step = 0; step < 3; ++step)
        r.steps.push_back({double(step), QString(), RandomStates(rng, r.elements.size()), {{}}});
    ResultModel m = open(r);
    for (int32_t step : {0, 1, 2, 1, 0}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(LoadStep(step, 0, m, false, -1));
        EXPECT_EQ(NeighboursOf(m), Reference(m));
        ResultModel copy = m;
        ASSERT_TRUE(LoadStep(2 - step, 0, copy, false, -1));
        EXPECT_EQ(NeighboursOf(copy), Reference(copy));
    }
}

// A mesh of over a million sides, whose lines are grouped on several cores: elements of
// one to five nodes near one another, so that many lines have two, three or more uses,
// and some nodes out of range.
TEST_F(ModelTest, LargeMeshNeighboursMatchThePlainAlgorithm)
{
    QRandomGenerator rng(3);
    ResultFileWriter::Result r;
    r.items = {{QString(), 0, 0}};
    r.nodeCount = 60000;
    for (int32_t e = 0; e < 360000; ++e) {
        const int32_t around = e / 6;
        std::vector<int32_t> nodes;
        for (int k = rng.bounded(1, 6); k > 0; --k)
            nodes.push_back(rng.bounded(1000) == 0 ? r.nodeCount + 1 : around + rng.bounded(1, 4));
        r.elements.push_back(nodes);
    }
    for (int step = 0; step < 2; ++step)
        r.steps.push_back({double(step), QString(), RandomStates(rng, r.elements.size()), {{}}});
    ResultModel m = open(r);
    for (int32_t step : {0, 1}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(LoadStep(step, 0, m, false, -1));
        EXPECT_EQ(NeighboursOf(m), Reference(m));
    }
}

// Loads that make a few elements appear or disappear update presence and neighbours
// around those elements alone. Through any sequence of such loads, with kept neighbours,
// standard steps, a load of many changes among them and copies, presence follows the
// states and the neighbours are those of the plain algorithm for the states of the last
// load that did not keep them.
TEST_F(ModelTest, FewChangedStatesKeepPresenceAndNeighboursExact)
{
    QRandomGenerator rng(11);
    ResultFileWriter::Result r = RandomMesh(rng, 1000);
    std::vector<int32_t> states = RandomStates(rng, r.elements.size());
    for (int step = 0; step < 8; ++step) {
        if (step == 5)
            states = RandomStates(rng, states.size());
        else
            ChangeAFewStates(rng, states);
        r.steps.push_back({double(step), QString(), states, {{}}});
    }
    ResultModel m = open(r);
    Neighbours built;
    for (int load = 0; load < 60; ++load) {
        const int32_t step = rng.bounded(8);
        const bool keep = load > 0 && rng.bounded(3) == 0;
        const int32_t standard = rng.bounded(-1, 8);
        SCOPED_TRACE(testing::Message() << "load " << load << ": step " << step
                                        << (keep ? " kept" : "") << " against " << standard);
        ASSERT_TRUE(LoadStep(step, 0, m, keep, standard));
        EXPECT_EQ(m.Mesh.Present, PlainPresence(m));
        if (!keep)
            built = Reference(m);
        EXPECT_EQ(NeighboursOf(m), built);
        if (load % 10 == 9) {
            ResultModel copy = m;
            ASSERT_TRUE(LoadStep((step + 1) % 8, 0, copy, false, -1));
            EXPECT_EQ(copy.Mesh.Present, PlainPresence(copy));
            EXPECT_EQ(NeighboursOf(copy), Reference(copy));
        }
    }
}

// Elements that repeat one line many times (a node list 1, 2, 1, 2, ...) or share every
// side with one other large element appear and disappear between steps: each load stays
// fast and gives the relation of the plain algorithm.
TEST_F(ModelTest, RepeatedLinesAcrossFlipsStayLinear)
{
    constexpr int32_t kRepeats = 50000; // 100,000 sides on the line of nodes 1 and 2
    constexpr int32_t kPolygon = 100000;
    ResultFileWriter::Result r;
    r.items = {{QString(), 0, 0}};
    r.nodeCount = 3 + kPolygon;
    std::vector<int32_t> repeated;
    for (int32_t i = 0; i < kRepeats; ++i)
        repeated.insert(repeated.end(), {1, 2});
    std::vector<int32_t> polygon;
    for (int32_t n = 0; n < kPolygon; ++n)
        polygon.push_back(4 + n);
    r.elements = {repeated, {1, 2, 3}, polygon, polygon};
    const std::vector<std::vector<int32_t>> states = {
        {0, 0, 0, 0}, {-1, 0, -1, 0}, {0, 0, 0, 0}, {0, -1, 0, -1}, {-1, -1, -1, -1}, {0, 0, 0, 0}};
    for (size_t step = 0; step < states.size(); ++step)
        r.steps.push_back({double(step), QString(), states[step], {{}}});
    ResultModel m = open(r);
    for (int32_t step = 0; step < int32_t(states.size()); ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(LoadStep(step, 0, m, false, -1));
        EXPECT_EQ(NeighboursOf(m), Reference(m));
    }
}

// A grid of triangles, whose every line has one or two sides: while every element is
// present the neighbours are the shape's own and no copy is held; loads that make some
// elements disappear, and then all appear again, give the plain algorithm's relation.
TEST_F(ModelTest, AllPresentGridHoldsNoCopyOfItsNeighbours)
{
    constexpr int32_t kSide = 30;
    ResultFileWriter::Result r;
    r.items = {{QString(), 0, 0}};
    r.nodeCount = kSide * kSide;
    for (int32_t y = 0; y + 1 < kSide; ++y)
        for (int32_t x = 0; x + 1 < kSide; ++x) {
            const int32_t n = y * kSide + x + 1;
            r.elements.push_back({n, n + 1, n + kSide + 1});
            r.elements.push_back({n, n + kSide + 1, n + kSide});
        }
    std::vector<int32_t> states(r.elements.size(), 0);
    r.steps.push_back({0.0, QString(), states, {{}}});
    states[5] = states[6] = states[400] = -1;
    r.steps.push_back({1.0, QString(), states, {{}}});
    for (size_t e = 0; e < states.size(); e += 3)
        states[e] = -1;
    r.steps.push_back({2.0, QString(), states, {{}}});
    ResultModel m = open(r);
    for (const int32_t step : {0, 1, 0, 2, 1, 0, 2, 0}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(LoadStep(step, 0, m, false, -1));
        EXPECT_EQ(NeighboursOf(m), Reference(m));
        EXPECT_EQ(m.Mesh.Neighbours.empty(), step == 0);
        ResultModel copy = m;
        ASSERT_TRUE(LoadStep(1, 0, copy, false, -1));
        EXPECT_EQ(NeighboursOf(copy), Reference(copy));
        EXPECT_EQ(NeighboursOf(m), Reference(m));
    }
}
