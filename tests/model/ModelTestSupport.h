// Fixtures of the result model tests: result files written to a temporary folder.
#pragma once

#include "model/ResultModel.h"
#include "tests/support/ResultFileWriter.h"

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
