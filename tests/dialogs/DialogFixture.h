// Dialogs off-screen over the program's default settings, a small result file opened
// into gResultModel, answered message boxes, and controls found by their names.
#pragma once

#include "core/AppSettings.h"
#include "model/ResultModel.h"
#include "tests/support/ResultFileWriter.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>

class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A square of two triangles, the first of element group 0, the second of group 1,
    // over three steps (times 1, 2, 3) with the items DX, DY (displacements), Stress
    // (nodal), SX, SY, SXY (group 0) and Heat (group 1). Values at step s (1-based):
    // DX s, DY 2s, Stress (10s, 20s, 30s, 40s) at the four nodes, SX s, SY 2s, SXY 3s,
    // Heat 4s.
    static ResultFileWriter::Result squareResult();
    // Opens result into gResultModel and loads its first step with item as contour item.
    void openResult(const ResultFileWriter::Result &result, int32_t item = 2);

    // The child of dialog with that object name; fails the test when there is none.
    template<class T>
    static T *child(const QWidget &parent, const QString &name)
    {
        T *found = parent.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Runs action on the next modal dialog that opens (a colour chooser, for example).
    static void onNextModal(std::function<void(QDialog &)> action);

    QTemporaryDir dir;
    QStringList messages;
    int answer = 7; // No
};
