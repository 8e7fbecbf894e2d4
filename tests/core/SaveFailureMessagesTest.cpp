// What the user is told of a save of the settings that failed: the settings store reports
// the file, the stage and the error of the call that failed; the message is the program's
// own Japanese sentences around the file's name and the system's reason.
#include "core/mdApplication.h"
#include "platform/registry/Hive.h"
#include "platform/registry/RegistryKey.h"
#include "platform/vb/Runtime.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/StandardErrorCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <functional>
#include <optional>

using registry::WriteFailure;
using Stage = registry::WriteFailure::Stage;

namespace {

const QString kHead = QStringLiteral("設定を保存することができません。\r\n");

// A save of one changed value in one write; the failure when it fails.
std::optional<WriteFailure> saveOneValue()
{
    registry::WriteBatch batch;
    if (auto key = registry::RegistryKey::open(QStringLiteral("Software\\Velorn Test"),
                                               registry::RegistryKey::Mode::Create)) {
        key->setValue(QStringLiteral("Value"), registry::RegValue::fromDword(1));
        key->close();
    }
    WriteFailure failure;
    if (batch.commit(&failure))
        return std::nullopt;
    return failure;
}

} // namespace

// Every stage, and every reason a stage tells apart, has its own sentences in the
// program's words: a line for the file, then the stage's sentences, then the system's
// reason where there is one.
TEST(SaveFailureMessages, EveryStageIsToldInTheProgramsWords)
{
    const QString file = QStringLiteral("/home/user/.config/velorn/user.reg");
    const auto reason = [](int error) { return QStringLiteral("\r\n") + mdApplication::SystemReason(error); };
    const QString keptNothing = QStringLiteral("\r\n何も削除せず、設定ファイルは元のまま残ります。");
    WriteFailure held{file, Stage::LockHeld, 0};
    held.holderPid = 4242;
    held.holderHost = QStringLiteral("host-a");
    held.holderApp = QStringLiteral("velorn");
    WriteFailure heldNoHost = held;
    heldNoHost.holderHost.clear();
    const struct
    {
        WriteFailure failure;
        QString told; // under the file's line
    } cases[] = {
        {{file, Stage::Name, ELOOP}, QStringLiteral("設定ファイルの名前を使うことができません。") + reason(ELOOP)},
        {{file, Stage::Name, EILSEQ}, QStringLiteral("設定ファイルの名前を使うことができません。") + reason(EILSEQ)},
        {{file, Stage::Folder, ENOTDIR},
         QStringLiteral("設定ファイルのフォルダを作成することができません。") + reason(ENOTDIR)},
        {{file, Stage::LockTaken, EISDIR},
         QStringLiteral("設定ファイルのロックの名前が、フォルダに使われています。") + reason(EISDIR)},
        {{file, Stage::LockTaken, ELOOP},
         QStringLiteral("設定ファイルのロックの名前が、シンボリックリンクに使われています。") + reason(ELOOP)},
        {{file, Stage::LockTaken, EINVAL},
         QStringLiteral("設定ファイルのロックの名前が、通常のファイルでないものに使われています。")},
        {{file, Stage::LockTaken, EACCES},
         QStringLiteral("設定ファイルのロックを読み込むことができません。") + reason(EACCES)},
        {{file, Stage::LockHeld, 0}, QStringLiteral("設定ファイルのロックが、10 秒待っても解放されません。")},
        {held, QStringLiteral("設定ファイルのロックが、10 秒待っても解放されません。\r\n"
                              "ロックを持っているのは、velorn（プロセス ID 4242、ホスト host-a）です。")},
        {heldNoHost, QStringLiteral("設定ファイルのロックが、10 秒待っても解放されません。\r\n"
                                    "ロックを持っているのは、velorn（プロセス ID 4242）です。")},
        {{file, Stage::Lock, ENOSPC}, QStringLiteral("設定ファイルのロックを作成することができません。") + reason(ENOSPC)},
        {{file, Stage::Lock, 0}, QStringLiteral("設定ファイルのロックを作成することができません。")},
        {{file, Stage::Read, EINVAL}, QStringLiteral("設定ファイルが通常のファイルでないため、読み込むことができません。")},
        {{file, Stage::Read, EFBIG}, QStringLiteral("設定ファイルが 64 MiB より大きいため、読み込むことができません。")},
        {{file, Stage::Read, EIO}, QStringLiteral("設定ファイルを読み込むことができません。") + reason(EIO)},
        {{file, Stage::Keep, ENOSPC},
         QStringLiteral("保存で失われる行を書き足すことができません。") + reason(ENOSPC) + keptNothing},
        {{file, Stage::Keep, EFBIG},
         QStringLiteral("保存で失われる行を書き足すと 64 MiB を超えるため、書き足すことができません。") + keptNothing},
        {{file, Stage::Keep, EFBIG, EPERM},
         QStringLiteral("保存で失われる行を書き足すと 64 MiB を超えるため、書き足すことができません。") + keptNothing
             + QStringLiteral("\r\n書き足しかけた部分を取り除くことができませんでした。") + reason(EPERM)},
        {{file, Stage::TooLarge, 0},
         QStringLiteral("保存すると設定ファイルが 64 MiB を超えるため、書き込むことができません。")},
        {{file, Stage::Write, EDQUOT}, QStringLiteral("設定ファイルに書き込むことができません。") + reason(EDQUOT)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.failure.stage) << ", " << c.failure.error << ", " << c.failure.cutError);
        EXPECT_EQ(mdApplication::SettingsNotSavedMessage(c.failure),
                  kHead + file + QStringLiteral("\r\n") + c.told)
            << mdApplication::SettingsNotSavedMessage(c.failure).toStdString();
    }
    // A failure of a save of other settings: its own first line over the same lines.
    EXPECT_EQ(mdApplication::SettingsNotSavedMessage(WriteFailure{file, Stage::Write, EDQUOT},
                                                     QStringLiteral("プリンタの設定を保存することができません。")),
              QStringLiteral("プリンタの設定を保存することができません。\r\n") + file
                  + QStringLiteral("\r\n設定ファイルに書き込むことができません。") + reason(EDQUOT));
}

// Real failures of the store reach the message as the user reads it: the file whose call
// failed, what failed, and that call's own reason (a lock that cannot be made gives why,
// never an error number of the lock library).
TEST(SaveFailureMessages, RealFailuresNameTheFileAndTheFailingCallsReason)
{
    const QString hive = registry::hivePath();
    const QString lock = hive + QStringLiteral(".lock");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(hive).absolutePath()));
    const struct
    {
        const char *what;
        std::function<void()> cause; // made undone by undo
        std::function<void()> undo;
        rlim_t sizeLimit;            // none when 0
        QString expected;
    } cases[] = {
        {"a folder at the lock's name", [&] { QDir().mkdir(lock); }, [&] { QDir().rmdir(lock); }, 0,
         kHead + lock + QStringLiteral("\r\n設定ファイルのロックの名前が、フォルダに使われています。\r\n")
             + mdApplication::SystemReason(EISDIR)},
        // A lock, fresh, that a process of another host holds for the whole wait of 10 s.
        {"a lock held past the wait",
         [&] {
             QFile file(lock);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("4242\nvelorn\nother-host\n");
         },
         [&] { QFile::remove(lock); }, 0,
         kHead + lock
             + QStringLiteral("\r\n設定ファイルのロックが、10 秒待っても解放されません。\r\n"
                              "ロックを持っているのは、velorn（プロセス ID 4242、ホスト other-host）です。")},
        {"no room for the lock", [] {}, [] {}, 1,
         kHead + lock + QStringLiteral("\r\n設定ファイルのロックを作成することができません。\r\n")
             + mdApplication::SystemReason(EFBIG)},
        {"a folder at the hive's name", [&] { QDir().mkdir(hive); }, [&] { QDir().rmdir(hive); }, 0,
         kHead + hive + QStringLiteral("\r\n設定ファイルが通常のファイルでないため、読み込むことができません。")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.cause();
        std::optional<WriteFailure> failure;
        {
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit != 0)
                limit.emplace(c.sizeLimit);
            failure = saveOneValue();
        }
        c.undo();
        ASSERT_TRUE(failure);
        EXPECT_EQ(mdApplication::SettingsNotSavedMessage(*failure), c.expected);
    }
    // The hive itself past a size limit: the write's own reason.
    ASSERT_FALSE(saveOneValue());
    const qint64 size = QFileInfo(hive).size();
    std::optional<WriteFailure> failure;
    {
        const FileSizeLimit limit{rlim_t(size)};
        registry::WriteBatch batch;
        auto key = registry::RegistryKey::open(QStringLiteral("Software\\Velorn Test"),
                                               registry::RegistryKey::Mode::Create);
        ASSERT_TRUE(key);
        key->setValue(QStringLiteral("Longer"), registry::RegValue::fromString(QString(4096, u'x')));
        key->close();
        WriteFailure why;
        if (!batch.commit(&why))
            failure = why;
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(mdApplication::SettingsNotSavedMessage(*failure),
              kHead + hive + QStringLiteral("\r\n設定ファイルに書き込むことができません。\r\n")
                  + mdApplication::SystemReason(EFBIG));
}

// What the store tells that no caller takes is the program's to say, in its words and once:
// a failed write is held for the close, the same failure once however often it comes; a
// kept copy of dropped lines is told on standard error, once for each copy.
TEST(SaveFailureMessages, UntakenReportsAreToldOnceInTheProgramsWords)
{
    mdApplication::HoldStoreReports();
    const QString hive = registry::hivePath();
    const QString lock = hive + QStringLiteral(".lock");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(hive).absolutePath()));
    const auto doomedKey = [&] {
        QFile file(hive);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("Windows Registry Editor Version 5.00\n\n"
                   "[HKEY_CURRENT_USER\\Software\\Mine\\Doomed]\n; a note of another program\n");
    };
    testsupport::StandardErrorCapture standardError;
    ASSERT_TRUE(QDir().mkdir(lock));
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_FALSE(registry::updateHive([](registry::HiveKey &) { return true; }));
    QDir().rmdir(lock);
    for (int attempt = 0; attempt < 2; ++attempt) {
        doomedKey();
        EXPECT_TRUE(registry::deleteKey(QStringLiteral("Software\\Mine\\Doomed")));
    }
    const QString written = QString::fromLocal8Bit(standardError.text());
    const QStringList held = mdApplication::TakeHeldSaveFailures();
    registry::setReporter({});
    EXPECT_EQ(held, QStringList{kHead + lock + QStringLiteral("\r\n設定ファイルのロックの名前が、フォルダに使われています。\r\n")
                                + mdApplication::SystemReason(EISDIR)});
    EXPECT_TRUE(mdApplication::TakeHeldSaveFailures().isEmpty());
    EXPECT_EQ(written, vb::AppTitle()
                           + QStringLiteral(": 削除したキーにあった、ほかのプログラムの行と値を、次のファイルに残しました。 ")
                           + hive + QStringLiteral(".kept\n"));
}
