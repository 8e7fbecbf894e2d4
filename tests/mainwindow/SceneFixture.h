// Fixtures of the scene tests: small results opened into the shown model, the main
// window, paints into images, pixel probes and the comparison with control images.
#pragma once

#include "core/AppSettings.h"
#include "mainwindow/frmMain.h"
#include "model/ResultModel.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/ResultFileWriter.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class SceneTest : public ::testing::Test {
public:
    using Result = ResultFileWriter::Result;

    // Two 10 x 10 squares side by side, (0, 0) to (20, 10); nodal items: 0 the contour
    // item (the value is the node's x), 1 and 2 the displacements, 3 and 4 a vector.
    static ResultFileWriter::Result TwoSquares();

protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Writes result, opens it into gResultModel and loads step 0 with item as contour item.
    void load(const ResultFileWriter::Result& result, int32_t item = 0);

    // The model window (-1, 11)-(21, -1) on a 220 x 120 image: 10 device units per model
    // unit, model (x, y) at device (10 x + 10, 110 - 10 y).
    // prepare, when given, sets up the device context before the paint.
    QImage paint(
        int width = 220, int height = 120, const std::function<void(gdi::DeviceContext&)>& prepare = {});
    // The same window, projection only; returns the paint record.
    PaintInfo project();

    static frmMain& form() { return *s_form; }

private:
    static std::unique_ptr<frmMain> s_form;
    QTemporaryDir m_dir;
    int m_files = 0;
};

// Settings of a plain picture: scheme 5 from red over green to blue, bands 0 to 20 in 4,
// the mesh in black, no displacement, vectors, values or legends.
void PlainSettings();

using testsupport::near;
using testsupport::pixel;

// Compares image with the control image tests/data/scene/<name>.png (see
// testsupport::ExpectMatchesControl); failures write their images into the build folder.
void ExpectMatchesControl(const QImage& image, const QString& name, int tolerance = 8);
