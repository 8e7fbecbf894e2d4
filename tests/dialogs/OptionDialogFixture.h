// The options dialog on known settings and a small font table of known faces.
#pragma once

#include "core/AppSettings.h"
#include "dialogs/frmOptionSetting.h"
#include "tests/support/KnownFontTable.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Gives each test a fresh options dialog over settings with known values. SetUp fills gSettings
// before it builds the dialog, because the dialog shows what it finds there when constructed. A
// test that changes gSettings and wants it shown has to build a new dialog; child and click then
// follow, since they look through the dialog member on each call.
class OptionDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gSettings = AppSettings{};
        OptionSettings &o = gSettings.Option;
        // Width in tenths of a millimetre, style index, colour with red in the low byte: {25, 2,
        // 0x0000FF} is 2.5 mm, style 2, red.
        o.Lines = {{{25, 2, 0x0000FF}, {1, 1, 0x00FF00}, {7, 3, 0xFF0000}, {300, 4, 0x808080}}};
        o.Fonts = {QStringLiteral("\"Arial\", 11,0x00000000"),
                   QStringLiteral("\"Century\", 10.5,0x00000000,B,I"),
                   QStringLiteral("\"ＭＳ ゴシック\", 13,0x00000000,U,S"),
                   QStringLiteral("\"Not Installed\", 9,0x00000000")};
        o.RealFormat = QStringLiteral("0.0000");
        gSettings.RestoreWindowStatus = true;
        gSettings.RestoreLastFile = false;
        gSettings.AutoInstall = true;
        gSettings.AutoSave = false;
        gSettings.Help = QStringLiteral("/usr/share/doc/velorn/");

        dialog = std::make_unique<frmOptionSetting>();
    }

    void TearDown() override { dialog.reset(); }

    template <class T>
    T *child(const char *name) const
    {
        T *w = dialog->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char *name) const { child<QPushButton>(name)->click(); }

    // Runs act on the modal dialog of type T that opens next.
    template <class T>
    static void onNextModal(std::function<void(T &)> act)
    {
        // Call this before the click that opens the dialog: the click does not return while the
        // dialog is modal, and the timer fires inside that dialog's event loop. act is captured by
        // copy because it runs after this function has returned.
        QTimer::singleShot(0, [act] {
            auto *modal = qobject_cast<T *>(QApplication::activeModalWidget());
            ASSERT_NE(modal, nullptr);
            act(*modal);
        });
    }

    // Rows of a sample picture that hold any pixel other than white.
    static int inkRows(const QLabel &sample)
    {
        const QImage image = sample.pixmap().toImage();
        int rows = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) != Qt::white) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    }

    // Declared before dialog, so the table exists before the dialog is built and outlives it.
    testsupport::KnownFontTable knownFonts;
    std::unique_ptr<frmOptionSetting> dialog;
};
