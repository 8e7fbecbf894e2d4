// The add-in manager: module files listed without loading them, which files cannot be
// installed, installing (which loads), the installed list kept in the hive across a
// restart, removing, and nothing changed under a running add-in.
#include "tests/addins/AddinTestSupport.h"
#include "tests/support/FileBytes.h"

#include "addins/mdAddIn.h"
#include "platform/drawlib/AddinManager.h"
#include "platform/registry/Hive.h"
#include "platform/registry/HiveFormat.h"
#include "platform/registry/RegistryKey.h"
#include "platform/vb/Runtime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


using addinTest::wasLoaded;

namespace {

QStringList namesOf(const drawlib::ModuleFileList &files)
{
    QStringList names;
    for (int32_t k = 1; k <= files.Count(); ++k)
        names << files.Item(k)->Name() + (files.Item(k)->CannotInstall() ? QStringLiteral(" x") : QString());
    return names;
}

QStringList installedNames(drawlib::AddinManager &manager)
{
    QStringList names;
    for (int32_t n = 1; n <= manager.Addins().Count(); ++n)
        names << manager.Addins().Item(n)->Name();
    return names;
}

} // namespace

TEST_F(AddinTest, ListingReadsDescriptorsAndRefusesWhatCannotBeInstalled)
{
    const QString good = addModule(QStringLiteral("a-good"), QStringLiteral("良い\nモジュール"),
                                   QStringLiteral("Provider  Inc."));
    addinTest::addModule(folder(), QStringLiteral("b-no-descriptor"), {});
    addinTest::addModule(folder(), QStringLiteral("c-bad-json"), "{\"name\": ");
    addinTest::addModule(folder(), QStringLiteral("d-blank-name"), addinTest::descriptor(QStringLiteral("  ")));
    addinTest::addModule(folder(), QStringLiteral("e-number"),
                         addinTest::descriptor(QStringLiteral("E"), {}, QStringLiteral("\"provider\": 2")));
    // Not a shared object of this machine: a text file, and the module's header claiming
    // another architecture.
    QFile text(folder() + QStringLiteral("f-text.so"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("#!/bin/sh\n");
    text.close();
    QFile::copy(folder() + QStringLiteral("a-good.addin"), folder() + QStringLiteral("f-text.addin"));
    const QString foreign = addModule(QStringLiteral("g-foreign"), QStringLiteral("G"));
    addinTest::makeForeign(foreign);
    // Ignored: another extension, a hidden file.
    addinTest::addModule(folder(), QStringLiteral("h-other"), addinTest::descriptor(QStringLiteral("H")));
    QFile::rename(folder() + QStringLiteral("h-other.so"), folder() + QStringLiteral("h-other.bin"));
    addModule(QStringLiteral(".hidden"), QStringLiteral("Hidden"));

    const drawlib::ModuleFileList files = gAddinManager->FindModules(folder(), true);
    EXPECT_EQ(namesOf(files), (QStringList{QStringLiteral("良い モジュール"), QStringLiteral("b-no-descriptor.so x"),
                                           QStringLiteral("c-bad-json.so x"), QStringLiteral("d-blank-name.so x"),
                                           QStringLiteral("e-number.so x"), QStringLiteral("良い モジュール x"),
                                           QStringLiteral("G x")}));
    const auto &first = *files.Item(1);
    EXPECT_EQ(first.Provider(), QStringLiteral("Provider Inc."));
    EXPECT_EQ(first.Version(), QStringLiteral("1.2"));
    EXPECT_EQ(first.FileName(), good);
    // Listing runs nothing of any module.
    EXPECT_FALSE(wasLoaded(good));
    EXPECT_FALSE(files.Item(2)->Install());
    EXPECT_FALSE(files.Item(7)->Install());
    EXPECT_EQ(gAddinManager->Addins().Count(), 0);
    EXPECT_EQ(gAddinManager->FindModules(dir.path() + QStringLiteral("/missing/"), false).Count(), 0);
}

TEST_F(AddinTest, InstalledModulesAreLoadedKeptInOrderAndNeverInstalledTwice)
{
    const QString second = addModule(QStringLiteral("z-second"), QStringLiteral("Second"));
    const QString first = addModule(QStringLiteral("a-first"), QStringLiteral("First"));
    drawlib::ModuleFileList files = gAddinManager->FindModules(folder(), false);
    ASSERT_EQ(files.Count(), 2);
    // Installed in the opposite order of their names: the list keeps the installation order.
    ASSERT_TRUE(files.Item(2)->Install());
    EXPECT_TRUE(wasLoaded(second));
    EXPECT_FALSE(wasLoaded(first));
    ASSERT_TRUE(files.Item(1)->Install());
    EXPECT_EQ(installedNames(*gAddinManager), (QStringList{QStringLiteral("Second"), QStringLiteral("First")}));

    // An installed file is not offered again, also under another name, and cannot be
    // installed a second time.
    ASSERT_TRUE(QFile::link(second, folder() + QStringLiteral("link.so")));
    EXPECT_EQ(gAddinManager->FindModules(folder(), true).Count(), 0);
    QFile::remove(folder() + QStringLiteral("link.so"));
    EXPECT_FALSE(files.Item(1)->Install());
    EXPECT_EQ(gAddinManager->Addins().Count(), 2);

    // A restart reads the same list, loading nothing.
    mdAddIn::TermAddinManager();
    QFile::remove(first + QStringLiteral(".loaded"));
    ASSERT_TRUE(mdAddIn::InitAddinManager());
    EXPECT_EQ(installedNames(*gAddinManager), (QStringList{QStringLiteral("Second"), QStringLiteral("First")}));
    EXPECT_EQ(gAddinManager->Addins().Item(2)->FileName(), first);
    EXPECT_EQ(gAddinManager->Addins().Item(2)->Description(), QStringLiteral("First の説明"));
    EXPECT_FALSE(wasLoaded(first));

    // Removing the first leaves the second as number 1, also after a restart; the file is
    // offered again.
    ASSERT_TRUE(gAddinManager->Addins().Remove(1));
    EXPECT_FALSE(gAddinManager->Addins().Remove(2));
    mdAddIn::TermAddinManager();
    ASSERT_TRUE(mdAddIn::InitAddinManager());
    EXPECT_EQ(installedNames(*gAddinManager), QStringList{QStringLiteral("First")});
    EXPECT_EQ(namesOf(gAddinManager->FindModules(folder(), true)), QStringList{QStringLiteral("Second")});
    // A module installed after a removal goes to the end.
    ASSERT_TRUE(gAddinManager->FindModules(folder(), true).Item(1)->Install());
    gAddinManager->Refresh();
    EXPECT_EQ(installedNames(*gAddinManager), (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));

    // A hive that cannot be read (here a folder in its place) forgets nothing: the add-ins
    // stay, and their files are still not offered.
    const QString hive = registry::hivePath();
    const QString kept = hive + QStringLiteral(".kept");
    ASSERT_TRUE(QFile::rename(hive, kept));
    ASSERT_TRUE(QDir().mkdir(hive));
    gAddinManager->Refresh();
    EXPECT_EQ(installedNames(*gAddinManager), (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
    EXPECT_EQ(gAddinManager->FindModules(folder(), true).Count(), 0);
    ASSERT_TRUE(QDir().rmdir(hive));
    ASSERT_TRUE(QFile::rename(kept, hive));
}

// What was added to an add-in's record by hand goes to the hive's file of kept lines
// before the record goes; when it cannot, the add-in stays installed.
TEST_F(AddinTest, RemovalKeepsWhatWasAddedToTheRecordByHand)
{
    using registry::RegistryKey;
    addModule(QStringLiteral("a"), QStringLiteral("A"));
    ASSERT_TRUE(gAddinManager->FindModules(folder(), false).Item(1)->Install());
    const QString record = gAddinManager->Addins().Item(1)->RecordKey();
    {
        auto key = RegistryKey::open(record, RegistryKey::Mode::OpenExisting);
        ASSERT_TRUE(key);
        key->setValue(QStringLiteral("Note"), registry::RegValue::fromString(QStringLiteral("by hand")));
        ASSERT_TRUE(key->close());
        auto below = RegistryKey::open(record + QStringLiteral("\\Hand"), RegistryKey::Mode::Create);
        below->setValue(QStringLiteral("name"), registry::RegValue::fromDword(3));
        ASSERT_TRUE(below->close());
    }
    const QString kept = registry::hivePath() + QStringLiteral(".kept");
    ASSERT_TRUE(QDir().mkdir(kept));
    EXPECT_FALSE(gAddinManager->Addins().Remove(1));
    EXPECT_EQ(gAddinManager->Addins().Count(), 1);
    EXPECT_TRUE(RegistryKey::open(record + QStringLiteral("\\Hand"), RegistryKey::Mode::OpenExisting));
    ASSERT_TRUE(QDir().rmdir(kept));

    ASSERT_TRUE(gAddinManager->Addins().Remove(1));
    EXPECT_FALSE(RegistryKey::open(record, RegistryKey::Mode::OpenExisting));
    const registry::HiveKey aside = registry::parseHive(testsupport::FileBytes(kept));
    const QStringList path = *registry::splitKeyPath(record);
    const registry::HiveKey *recordAside = aside.find(path);
    ASSERT_NE(recordAside, nullptr);
    ASSERT_EQ(recordAside->values().size(), 1);
    EXPECT_EQ(recordAside->values().front().name, QStringLiteral("Note"));
    const registry::HiveKey *hand = aside.find(path + QStringList{QStringLiteral("Hand")});
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->value(u"Name")->dword(), 3u);
}

TEST_F(AddinTest, NothingChangesWhileAnAddinRuns)
{
    addModule(QStringLiteral("a"), QStringLiteral("A"));
    addModule(QStringLiteral("b"), QStringLiteral("B"));
    const drawlib::ModuleFileList files = gAddinManager->FindModules(folder(), false);
    ASSERT_TRUE(files.Item(1)->Install());
    gAddinManager->BeginRun();
    EXPECT_TRUE(mdAddIn::IsAddinRunning());
    EXPECT_FALSE(files.Item(2)->Install());
    EXPECT_FALSE(gAddinManager->Addins().Remove(1));
    mdAddIn::TermAddinManager();
    ASSERT_TRUE(gAddinManager);
    EXPECT_EQ(gAddinManager->Addins().Count(), 1);
    gAddinManager->EndRun();
    EXPECT_FALSE(mdAddIn::IsAddinRunning());
    EXPECT_TRUE(gAddinManager->Addins().Remove(1));
}

TEST_F(AddinTest, ManagerNeedsATitleThatCanNameItsRecords)
{
    drawlib::AddinManager manager;
    for (const char *title : {"", "a\\b", "a\nb"}) {
        try {
            manager.Initialize(QString::fromUtf8(title));
            ADD_FAILURE() << "accepted " << title;
        } catch (const vb::Error &error) {
            EXPECT_EQ(error.number(), 5);
        }
    }
}
