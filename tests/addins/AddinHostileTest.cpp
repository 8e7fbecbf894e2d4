// Hostile add-in folders and records: an icon that is a FIFO, records naming modules the
// loader would search for or that are no shared objects of this machine, and module texts
// carrying control and bidirectional-override characters.
#include "tests/addins/AddinTestSupport.h"

#include "addins/mdAddIn.h"
#include "core/clsMouse.h"
#include "model/ResultModel.h"
#include "platform/drawlib/AddinManager.h"
#include "platform/registry/RegistryKey.h"
#include "platform/vb/MsgBox.h"
#include "tests/support/FileBytes.h"
#include "tests/support/WaitingFifo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>


using addinTest::wasLoaded;

namespace {

// Sets the module file of the add-in's record, as a hand-edited hive would.
void setRecordFile(const QString &recordKey, const QString &file)
{
    const auto key = registry::RegistryKey::open(recordKey, registry::RegistryKey::Mode::OpenExisting);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->setValue(QStringLiteral("File"), registry::RegValue::fromString(file)));
    ASSERT_TRUE(key->close());
}

void restartManager()
{
    mdAddIn::TermAddinManager();
    ASSERT_TRUE(mdAddIn::InitAddinManager());
}

} // namespace

// The icon is read without waiting: a FIFO in its place neither holds up the installation
// nor any later start, which rebuilds the add-in from its record.
TEST_F(AddinTest, IconThatIsAFifoNeverBlocks)
{
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(qRgb(0, 128, 255));
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && icon.save(&buffer, "PNG"));
    ASSERT_TRUE(QDir().mkpath(folder()));
    testsupport::WriteFileBytes(folder() + QStringLiteral("good.png"), png);
    addinTest::addModule(folder(), QStringLiteral("a-good"),
                         addinTest::descriptor(QStringLiteral("Good"), {}, QStringLiteral("\"icon\": \"good.png\"")));
    const testsupport::WaitingFifo fifo(folder() + QStringLiteral("fifo.png"));
    ASSERT_TRUE(fifo.made());
    addinTest::addModule(folder(), QStringLiteral("b-fifo"),
                         addinTest::descriptor(QStringLiteral("Fifo"), {}, QStringLiteral("\"icon\": \"fifo.png\"")));

    const drawlib::ModuleFileList files = gAddinManager->FindModules(folder(), false);
    ASSERT_EQ(files.Count(), 2);
    ASSERT_TRUE(files.Item(1)->Install());
    ASSERT_TRUE(files.Item(2)->Install());
    restartManager();
    ASSERT_EQ(gAddinManager->Addins().Count(), 2);
    EXPECT_EQ(gAddinManager->Addins().Item(1)->Icon().convertToFormat(QImage::Format_RGB32), icon);
    EXPECT_TRUE(gAddinManager->Addins().Item(2)->Icon().isNull());
    EXPECT_EQ(fifo.releasedReaders(), 0);
}

// A record's module file is loaded only when it is an absolute path, without wildcards,
// of a regular file holding a shared object of this machine: never a bare name the loader
// would look up in its library path, nor a path taken from the working folder. Anything
// else is refused as a module that cannot be run, before the loader sees it.
TEST_F(AddinTest, RecordsLoadOnlyAbsolutePathsOfSharedObjectsOfThisMachine)
{
    const QString module = addModule(QStringLiteral("recorder"), QStringLiteral("Recorder"));
    ASSERT_TRUE(gAddinManager->FindModules(folder(), false).Item(1)->Install());
    const QString recordKey = gAddinManager->Addins().Item(1)->RecordKey();
    restartManager();
    ASSERT_TRUE(QFile::remove(module + QStringLiteral(".loaded")));

    testsupport::WriteFileBytes(folder() + QStringLiteral("script.so"), "#!/bin/sh\nexit 0\n");
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("folder.so")));
    const testsupport::WaitingFifo fifo(folder() + QStringLiteral("fifo.so"));
    ASSERT_TRUE(fifo.made());
    const QString foreign = folder() + QStringLiteral("foreign.so");
    ASSERT_TRUE(QFile::copy(module, foreign));
    addinTest::makeForeign(foreign);

    const QString workingFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder()));
    const QString refused[] = {
        QStringLiteral("recorder.so"),
        QStringLiteral("./recorder.so"),
        QStringLiteral("../addin/recorder.so"),
        folder() + QStringLiteral("record?r.so"),
        folder() + QStringLiteral("script.so"),
        folder() + QStringLiteral("folder.so"),
        folder() + QStringLiteral("fifo.so"),
        foreign,
    };
    ResultModel model;
    clsMouse picks;
    for (const QString &file : refused) {
        SCOPED_TRACE(file.toStdString());
        setRecordFile(recordKey, file);
        restartManager();
        boxes.clear();
        mdAddIn::RunAddin(1, model, picks);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].prompt, QStringLiteral("実行中にエラーが発生しました。\r\n\r\nモジュール : ")
                                       + file.mid(file.lastIndexOf(u'/') + 1)
                                       + QStringLiteral("\r\n内容 : このモジュールを実行することはできません。"));
        EXPECT_FALSE(wasLoaded(module));
    }
    EXPECT_EQ(fifo.releasedReaders(), 0);

    // The same module under its absolute path runs.
    setRecordFile(recordKey, module);
    restartManager();
    boxes.clear();
    mdAddIn::RunAddin(1, model, picks);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(wasLoaded(module));
    EXPECT_EQ(addinTest::runsOf(module).size(), 1);
    ASSERT_TRUE(QDir::setCurrent(workingFolder));
}

// Control characters and bidirectional marks, embeddings, overrides and isolates never
// reach the installation question, the manager's lists or a later start's records; the
// description keeps its line breaks.
TEST_F(AddinTest, ModuleTextsLoseControlAndDirectionCharacters)
{
    // "Viewer" with "exe." reversed behind it would read "Viewer.exe" in the question.
    const QString rlo = QString(QChar(0x202E));
    const QJsonObject descriptor{
        {QStringLiteral("name"), QStringLiteral("Viewer") + rlo + QStringLiteral("exe.\u2066x\u2069\u200E\u200F\u061C\u202A\u202C")},
        {QStringLiteral("provider"), QStringLiteral("Quarn\x1b[31m\u202B")},
        {QStringLiteral("description"), QStringLiteral("line 1\r\nline 2\u0007\u202D")},
        {QStringLiteral("version"), QStringLiteral("1\u00852")}};
    addinTest::addModule(folder(), QStringLiteral("a"), QJsonDocument(descriptor).toJson());
    // No descriptor: the file's own name is shown.
    addinTest::addModule(folder(), QStringLiteral("b") + rlo + QStringLiteral("os.txt"), {});

    mdAddIn::AutoInstallAddins(folder());
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes[0].prompt, QStringLiteral("2 個のアドインモジュールが見つかりました。\r\nインストールしますか。\r\n"
                                              "\r\nViewerexe.x[Quarn[31m]\r\nbos.txt.so[提供元不明]"));
    ASSERT_EQ(gAddinManager->Addins().Count(), 1);
    const auto check = [](const drawlib::Addin &addin) {
        EXPECT_EQ(addin.Name(), QStringLiteral("Viewerexe.x"));
        EXPECT_EQ(addin.Provider(), QStringLiteral("Quarn[31m"));
        EXPECT_EQ(addin.Description(), QStringLiteral("line 1\nline 2"));
        EXPECT_EQ(addin.Version(), QStringLiteral("1 2"));
    };
    check(*gAddinManager->Addins().Item(1));

    // A record edited by hand shows as a descriptor would.
    {
        const auto key = registry::RegistryKey::open(gAddinManager->Addins().Item(1)->RecordKey(),
                                                     registry::RegistryKey::Mode::OpenExisting);
        ASSERT_TRUE(key);
        key->setValue(QStringLiteral("Name"), registry::RegValue::fromString(QStringLiteral("Viewer\u202Eexe.x\u0001")));
        ASSERT_TRUE(key->close());
    }
    restartManager();
    check(*gAddinManager->Addins().Item(1));
}
