// A main window off-screen with loaded settings, answered message boxes and result files
// built in a temporary folder.
#pragma once

#include "core/AppSettings.h"
#include "mainwindow/frmMain.h"
#include "model/ResultModel.h"
#include "tests/support/ResultFileWriter.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// A main window that records the settings each screen paint saw.
class RecordingMain : public frmMain
{
public:
    struct Paint
    {
        bool mesh = false;
        int32_t fiducial = 0;
        int32_t colorIndex = 0;
        int32_t step = 0;
        int32_t item = 0;
    };

    void Painting(drawlib::PaintTarget &cDoc) override;

    std::vector<Paint> paints;
};

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the main window as the program does after a successful start-up step.
    void createForm(const QString &commandLine = QString(), bool nameUsable = true);

    // A 10 x 10 square of two triangles with displacement, nodal and element items over
    // steps at times 0.5, 1 and 1.5.
    static ResultFileWriter::Result squareResult(int steps = 3);
    QString writeResult(const QString &name, const ResultFileWriter::Result &result);
    QString writeBytes(const QString &name, const QByteArray &bytes);

    bar::Tool *tool(const char *name) const;
    QString panel(int index) const;
    // Clicks a tool through the command dispatcher.
    void click(const char *name);

    QTemporaryDir dir;
    std::unique_ptr<RecordingMain> form;
    QStringList messages;
    int answer = 1;
};
