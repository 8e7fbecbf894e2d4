// Graph windows off-screen over results built in a temporary folder and opened as the
// main window's result; message boxes are answered and recorded.
#pragma once

#include "core/clsMouse.h"
#include "graph/frmGraph.h"
#include "model/ResultModel.h"
#include "tests/support/ResultFileWriter.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

class GraphWindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the result, opens it as the main window's result and loads step 0 with item
    // as the current item.
    QString open(const ResultFileWriter::Result &result, int32_t item);
    // A pick list of nodes (type 1) or elements (type 2).
    static clsMouse picks(int32_t type, const std::vector<int32_t> &ids);
    // A new graph window built from the picks.
    QPointer<frmGraph> graph(int32_t eType, const clsMouse &mouse);
    // The same, sized to width x height and drawn.
    QPointer<frmGraph> shownGraph(int32_t eType, const clsMouse &mouse, int width = 500, int height = 400);
    // The picture of a graph window's drawing area.
    static const QImage &picture(const frmGraph &window);

    // Series i (from 1) of a graph: its label and its points as (base, plot) pairs.
    static QString label(const frmGraph &window, int32_t series);
    static std::vector<std::pair<float, float>> points(const frmGraph &window, int32_t series);

    QTemporaryDir dir;
    QStringList messages;
    int answer = 1;
};
