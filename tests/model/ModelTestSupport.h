// Fixtures of the result model tests: result files written to a temporary folder.
#pragma once

#include "model/ResultModel.h"
#include "tests/support/ResultFileWriter.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class ModelTest : public ::testing::Test
{
protected:
    // Writes bytes to a new file of the temporary folder and returns its path.
    QString write(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("r%1.qvd").arg(m_files++));
        EXPECT_TRUE(ResultFileWriter::save(path, bytes));
        return path;
    }
    // Opens bytes into a fresh model; the open must succeed.
    ResultModel open(const QByteArray &bytes)
    {
        ResultModel model;
        EXPECT_TRUE(mdVelornResultModel::OpenResultFile(write(bytes), model));
        return model;
    }
    ResultModel open(const ResultFileWriter::Result &result)
    {
        return open(ResultFileWriter::build(result));
    }

private:
    QTemporaryDir m_dir;
    int m_files = 0;
};

// A result with one element item of group 0
// and one step of the given states and values.
inline ResultFileWriter::Result OneStepResult(int32_t nodeCount,
                                             std::vector<std::vector<int32_t>> elements,
                                             std::vector<int32_t> states,
                                             std::vector<double> values, int32_t group = 0)
{
    ResultFileWriter::Result r;
    r.items = {{QString(), group, 0}};
    r.nodeCount = nodeCount;
    r.elements = std::move(elements);
    r.steps = {{1.0, QStringLiteral("s"), std::move(states), {std::move(values)}}};
    return r;
}

// A random mesh with shared, repeated, degenerate and out-of-range sides, and a hub node
// used by many elements, under one element item; no steps yet. The even elements use
// the first 60 nodes; the odd ones any of nodeCount nodes, so that beyond the first 60
// nodes have few uses.
inline ResultFileWriter::Result RandomMesh(QRandomGenerator &rng, int32_t nodeCount = 60)
{
    const int32_t elementCount = 800;
    ResultFileWriter::Result r;
    r.items = {{QString(), 0, 0}};
    r.nodeCount = nodeCount;
    for (int e = 0; e < elementCount; ++e) {
        const int size = rng.bounded(1, 6);
        const int32_t range = e % 2 == 0 ? 60 : nodeCount;
        std::vector<int32_t> nodes;
        for (int k = 0; k < size; ++k)
            nodes.push_back(k == 0 && e % 3 == 0 ? 1 : rng.bounded(-1, range + 2));
        r.elements.push_back(nodes);
    }
    r.elements.push_back({});
    return r;
}

inline std::vector<int32_t> RandomStates(QRandomGenerator &rng, size_t count)
{
    std::vector<int32_t> states;
    for (size_t e = 0; e < count; ++e)
        states.push_back(rng.bounded(-1, 3));
    return states;
}

// Some elements appear, disappear or change their group: few enough for a load to update
// presence and neighbours around them alone.
inline void ChangeAFewStates(QRandomGenerator &rng, std::vector<int32_t> &states)
{
    for (int change = rng.bounded(1, 12); change > 0; --change)
        states[size_t(rng.bounded(int(states.size())))] = rng.bounded(-2, 3);
}
