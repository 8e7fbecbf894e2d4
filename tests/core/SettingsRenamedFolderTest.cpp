// Settings saved to a hive named relative to the working folder: two instances keep each
// other's changes when the folder is renamed while both run, and a name that comes to reach
// another folder's hive writes there what a hive never read gets.
#include "core/AppSettings.h"
#include "core/mdApplicationSettings.h"
#include "platform/registry/Hive.h"
#include "tests/support/FileBytes.h"
#include "tests/support/WorkingFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

const QByteArray kLabels = "[HKEY_CURRENT_USER\\Software\\Project Quarn\\velorn\\1.0\\Settings\\Labels";

// A hive holding two page labels, a comment added by hand to the second one's key, and
// the help folder given.
QByteArray hiveText(const QByteArray &help)
{
    return "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_CURRENT_USER\\Software\\Project Quarn\\velorn\\1.0\\Settings]\n\"Help\"=\""
           + help + "\"\n\n" + kLabels + "\\Item-1]\n\"Text\"=\"Page\"\n\n" + kLabels
           + "\\Item-2]\n\"Text\"=\"Logo\"\n\"Comment\"=\"by hand\"\n";
}

AppSettings loaded()
{
    AppSettings s;
    mdApplication::LoadSettings(s);
    return s;
}

// What the other instance prints once it has read the hive.
constexpr char kRead[] = "other instance: hive read";

} // namespace

// The other instance of the test below, run only by it: starts in the working folder it is
// given, reads the hive there, says so, and once told (a line on its input) changes the
// dot size and closes.
TEST(SettingsRenamedFolder, DISABLED_OtherInstance)
{
    qputenv("VELORN_REGISTRY", "user.reg");
    AppSettings s = loaded();
    std::cout << kRead << std::endl;
    std::string line;
    std::getline(std::cin, line);
    s.Graph.DotSize = 21;
    mdApplication::SaveSettings(s);
}

// VELORN_REGISTRY=user.reg, two instances started in one folder, which is renamed while
// both run. A changes the help folder and closes, B the dot size and closes after it: the
// hive keeps both, and the label key's comment stays where it is (nothing goes to .kept),
// as when the folder keeps its name.
TEST(SettingsRenamedFolder, TwoInstancesKeepEachOthersChanges)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString work = dir.filePath(QStringLiteral("work"));
    const QString moved = dir.filePath(QStringLiteral("moved"));
    ASSERT_TRUE(QDir().mkdir(work));
    testsupport::WriteFileBytes(work + QStringLiteral("/user.reg"), hiveText("/stored/help/"));
    const WorkingFolder inside(QFile::encodeName(work));
    ASSERT_TRUE(inside.entered());
    qputenv("VELORN_REGISTRY", "user.reg");
    AppSettings mine = loaded();

    QProcess other;
    other.setWorkingDirectory(work);
    other.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=SettingsRenamedFolder.DISABLED_OtherInstance")});
    QByteArray out;
    while (!out.contains(kRead) && other.waitForReadyRead(60000))
        out += other.readAllStandardOutput();
    ASSERT_TRUE(out.contains(kRead)) << out.toStdString();

    ASSERT_EQ(std::rename(QFile::encodeName(work).constData(), QFile::encodeName(moved).constData()), 0);
    mine.Help = QStringLiteral("/chosen/help/");
    mdApplication::SaveSettings(mine);
    other.write("\n");
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(60000));
    out += other.readAllStandardOutput();
    EXPECT_EQ(other.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();

    const AppSettings back = loaded();
    EXPECT_EQ(back.Help, u"/chosen/help/");
    EXPECT_EQ(back.Graph.DotSize, 21);
    const QByteArray hive = testsupport::FileBytes(moved + QStringLiteral("/user.reg"));
    EXPECT_TRUE(hive.contains(kLabels + "\\Item-2]\n\"Text\"=\"Logo\"\n\"Comment\"=\"by hand\"\n")) << hive.constData();
    EXPECT_EQ(QDir(moved).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("user.reg")});
}

// A relative name whose folder was renamed away and made again with another hive reaches
// that hive, which this instance never read: a save stores there every setting it holds,
// and copies aside, to that hive's ".kept", what it drops (the comment of a label key it
// replaces). The hive it read is left as it was.
TEST(SettingsRenamedFolder, ANameThatReachesAnotherHiveStoresEverythingThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const WorkingFolder inside(QFile::encodeName(dir.path()));
    ASSERT_TRUE(inside.entered());
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("conf"))));
    const QByteArray read = hiveText("/stored/help/");
    testsupport::WriteFileBytes(dir.filePath(QStringLiteral("conf/user.reg")), read);
    qputenv("VELORN_REGISTRY", "conf/user.reg");
    AppSettings mine = loaded();
    const QByteArray readHive = testsupport::FileBytes(dir.filePath(QStringLiteral("conf/user.reg")));

    ASSERT_TRUE(QDir().rename(dir.filePath(QStringLiteral("conf")), dir.filePath(QStringLiteral("old"))));
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("conf"))));
    testsupport::WriteFileBytes(dir.filePath(QStringLiteral("conf/user.reg")), hiveText("/other/help/"));
    mine.Graph.DotSize = 21;
    mdApplication::SaveSettings(mine);

    const AppSettings back = loaded();
    EXPECT_EQ(back.Help, u"/stored/help/");
    EXPECT_EQ(back.Graph.DotSize, 21);
    EXPECT_TRUE(testsupport::FileBytes(dir.filePath(QStringLiteral("conf/user.reg.kept"))).contains("\"Comment\"=\"by hand\""));
    EXPECT_EQ(testsupport::FileBytes(dir.filePath(QStringLiteral("old/user.reg"))), readHive);
}
