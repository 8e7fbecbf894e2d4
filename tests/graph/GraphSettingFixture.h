// The graph settings dialog on known graph settings and a small font table of known
// faces, with its controls found by name.
#pragma once

#include "core/AppSettings.h"
#include "graph/frmGraphSetting.h"
#include "tests/support/KnownFontTable.h"

#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// SetUp leaves each test with a dialog already built. A test that needs other settings changes
// gSettings and calls open() again, which replaces the dialog.
class GraphSettingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // gSettings is global, so it is reset first; otherwise values from an earlier test would
        // leak into this one.
        gSettings = AppSettings{};
        GraphSettings &g = gSettings.Graph;
        g.Labels = {QStringLiteral("%title%"), QStringLiteral("時間"), QStringLiteral("%item%"),
                    QStringLiteral("距離"), QStringLiteral("値 %step%")};
        // The entries differ in their optional parts: one style letter, none, or two, and the last
        // names a face that is not installed.
        g.Fonts = {QStringLiteral("\"Arial\", 14,0x000000ff,B"), QStringLiteral("\"Century\", 10.5,0x00000000,I"),
                   QStringLiteral("\"ＭＳ ゴシック\", 9,0x00000000"), QStringLiteral("\"Not Installed\", 8,0x00ff0000,U,S")};
        g.PlotLegend = true;
        g.LegendPosition = 4;
        g.PlotGrid = false;
        g.PlotScale = true;
        g.DotSize = 7;
        g.LineSize = 3;
        // Must match the number of entries in Legends below, so change both together.
        g.LegendCount = 4;
        g.Legends = {{0, 0x0000FF, 1, 0x00FF00}, {1, 0xFF0000, 2, 0x0000FF}, {2, 0x00FF00, 3, 0xFF0000},
                     {5, 0x808080, 4, 0x000000}};
        gSettings.Option.RealFormat = QStringLiteral("0.000");

        open();
    }

    void TearDown() override { dialog.reset(); }

    // A new dialog on gSettings as it stands.
    void open() { dialog = std::make_unique<frmGraphSetting>(); }

    template <class T>
    T *child(const QString &name) const
    {
        // A control that is missing or of another class gives null and a failed check with its
        // name.
        T *w = dialog->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void click(const QString &name) const { child<QPushButton>(name)->click(); }

    // Answers the colour dialog that opens next: picks colour, or cancels for an invalid one.
    static void answerColorDialog(const QColor &colour)
    {
        // Call this before the click that opens the chooser: exec() blocks the caller, and the
        // zero timer fires inside the chooser's own event loop.
        QTimer::singleShot(0, qApp, [colour] {
            auto *chooser = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            if (!colour.isValid()) {
                chooser->reject();
                return;
            }
            chooser->setCurrentColor(colour);
            chooser->accept();
        });
    }

    static QImage picture(const QLabel *box) { return box->pixmap().toImage(); }

    // Declared before dialog, so the font table is set up earlier and outlives it.
    testsupport::KnownFontTable knownFonts;
    std::unique_ptr<frmGraphSetting> dialog;
};
