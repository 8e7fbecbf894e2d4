// Loading and saving the settings on a hive that other programs and earlier runs filled
// with many values and keys: every key is read and written in time linear in the hive.
#include "core/AppSettings.h"
#include "core/mdApplicationSettings.h"
#include "platform/registry/Hive.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// No timer runs here; the sizes carry the point. Work that scanned all 20000 values again for each
// of them would take 400 million steps, while the expectations check only that the content comes
// through.
TEST(SettingsWideHive, StartAndCloseStayLinear)
{
    constexpr int kValues = 20000;
    constexpr int kLabels = 4000;
    const QByteArray settings = "[HKEY_CURRENT_USER\\Software\\Project Quarn\\velorn\\1.0\\Settings";
    QByteArray text = "Windows Registry Editor Version 5.00\n\n" + settings + "]\n";
    for (int i = 0; i < kValues; ++i)
        text += "\"Other " + QByteArray::number(i) + "\"=dword:00000001\n";
    // Comes after all the other values and before any further key header, so it still belongs to
    // "Settings" and the loader has to get past 20000 names to reach it.
    text += "\"Scale Mode\"=dword:00000001\n";
    for (int i = 1; i <= kLabels; ++i)
        text += '\n' + settings + "\\Labels\\Item-" + QByteArray::number(i) + "]\n\"Print\"=dword:00000001\n"
                + "\"Text\"=\"label " + QByteArray::number(i) + "\"\n\"Font\"=\"\"\n\"Position\"=dword:00000002\n";
    const QString path = registry::hivePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        // The block closes the file, which flushes what QFile still buffers before the loader
        // opens the same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
        // Written by an earlier run.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }

    AppSettings loaded;
    mdApplication::LoadSettings(loaded);
    EXPECT_EQ(loaded.ScaleMode, 1);
    ASSERT_EQ(loaded.Page.LabelCount, kLabels);
    EXPECT_EQ(loaded.Page.Labels.back().Text, QStringLiteral("label %1").arg(kLabels));

    // Changing the last label makes the save carry a difference at the far end of the list, in
    // Item-4000.
    loaded.Page.Labels.back().Text = QStringLiteral("changed");
    mdApplication::SaveSettings(loaded);
    const auto root = registry::readHive();
    ASSERT_TRUE(root);
    const registry::HiveKey *stored = root->find({"Software", "Project Quarn", "velorn", "1.0", "Settings"});
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored->value(QStringLiteral("Other %1").arg(kValues - 1)), nullptr);
    const registry::HiveKey *last = stored->find({"Labels", QStringLiteral("Item-%1").arg(kLabels)});
    ASSERT_NE(last, nullptr);
    // The stored text includes its terminating null, so the expected string needs one too.
    EXPECT_EQ(last->value(u"Text")->utf16(), QStringLiteral("changed") + QChar(0));
}

} // namespace
