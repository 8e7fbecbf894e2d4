// The version box: its texts come from the build, numbers without leading zeros.
#include "dialogs/frmAbout.h"

#include "platform/vb/Runtime.h"

#include <VelornVersion.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString label(const QWidget &dialog, const char *name)
{
    const auto *found = dialog.findChild<QLabel *>(QString::fromLatin1(name));
    return found ? found->text() : QStringLiteral("(missing)");
}

TEST(About, ShowsTitleVersionAndLegalTextOfTheBuild)
{
    frmAbout dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("バージョン情報"));
    EXPECT_EQ(label(dialog, "lblApplication"), vb::AppTitle());
    // The project's version 1.0 and a revision number.
    const QString version = label(dialog, "lblVersion");
    EXPECT_TRUE(version.startsWith(QStringLiteral("Version 1.0."))) << version.toStdString();
    bool number = false;
    EXPECT_EQ(version.mid(12).toInt(&number), QString::fromLatin1(VelornVersion::Revision).toInt());
    EXPECT_TRUE(number);
    EXPECT_EQ(label(dialog, "lblCopyright"), QString::fromUtf8(VelornVersion::LegalCopyright));
    EXPECT_FALSE(label(dialog, "lblCopyright").isEmpty());
}

TEST(About, ShowsTheProgramsIcon)
{
    // Every window has the program's icon in each size it is drawn in.
    const QList<QSize> sizes{{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    EXPECT_EQ(QApplication::windowIcon().availableSizes(), sizes);

    QWidget main;
    frmAbout dialog(&main);
    const auto *imgIcon = dialog.findChild<QLabel *>(QStringLiteral("imgIcon"));
    ASSERT_NE(imgIcon, nullptr);
    const QImage shown = imgIcon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage drawn = QImage(QStringLiteral(VELORN_SOURCE_DIR "/core/icons/velorn-48.png"))
                             .convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(shown, drawn);
}

TEST(About, VersionNumbersAreWrittenWithoutLeadingZeros)
{
    const struct
    {
        const char *major, *minor, *revision, *text;
    } cases[] = {{"1", "02", "0007", "Version 1.2.7"},
                 {"10", "0", "0", "Version 10.0.0"},
                 {"1", "08", "2345", "Version 1.8.2345"}};
    for (const auto &c : cases)
        EXPECT_EQ(frmAbout::VersionText(QString::fromLatin1(c.major), QString::fromLatin1(c.minor),
                                        QString::fromLatin1(c.revision)),
                  QString::fromLatin1(c.text));
}

TEST(About, EnterEscapeAndOkClose)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        frmAbout dialog;
        dialog.show();
        QTest::keyClick(&dialog, key);
        EXPECT_FALSE(dialog.isVisible()) << key;
    }
    frmAbout dialog;
    dialog.show();
    dialog.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
