// What the user is told of a save of the settings that failed: the settings store reports
// the file, the stage and the error of the call that failed; the message is the program's
// own Japanese sentences around the file's name and the system's reason.
#include "core/mdApplication.h"
#include "platform/registry/Hive.h"
#include "platform/registry/RegistryKey.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <functional>
#include <optional>

using registry::WriteFailure;
using Stage = registry::WriteFailure::Stage;

namespace {

const QString kHead = QStringLiteral("設定を保存することができません。\r\n");

// What is left of message without the file's name, the system's reasons for errors, the
// program's name and the size bound: the program's own words.
QString ownWords(QString message, const WriteFailure &failure)
{
    message.remove(failure.file);
    message.remove(QStringLiteral("Velorn"));
    message.remove(QStringLiteral("64 MiB"));
    for (const int error : {failure.error, failure.cutError}) {
        if (error != 0)
            message.remove(mdApplication::SystemReason(error));
    }
    return message;
}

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

// Every stage, and every reason a stage tells apart, reads in the program's words: a line
// for the file, then sentences with no word of English, then the system's reason where
// there is one.
TEST(SaveFailureMessages, EveryStageIsToldInTheProgramsWords)
{
    const QString file = QStringLiteral("/home/user/.config/velorn/user.reg");
    const WriteFailure failures[] = {
        {file, Stage::Name, ELOOP},      {file, Stage::Name, EILSEQ},         {file, Stage::Folder, ENOTDIR},
        {file, Stage::LockTaken, EISDIR}, {file, Stage::LockTaken, ELOOP},    {file, Stage::LockTaken, EINVAL},
        {file, Stage::LockTaken, EACCES}, {file, Stage::LockHeld, 0},         {file, Stage::Lock, ENOSPC},
        {file, Stage::Lock, 0},           {file, Stage::Read, EINVAL},        {file, Stage::Read, EFBIG},
        {file, Stage::Read, EIO},         {file, Stage::Keep, ENOSPC},        {file, Stage::Keep, EFBIG},
        {file, Stage::Keep, EFBIG, EPERM}, {file, Stage::TooLarge, 0},        {file, Stage::Write, EDQUOT},
    };
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const WriteFailure &failure : failures) {
        SCOPED_TRACE(testing::Message() << int(failure.stage) << ", " << failure.error << ", " << failure.cutError);
        const QString message = mdApplication::SettingsNotSavedMessage(failure);
        EXPECT_TRUE(message.startsWith(kHead + file + QStringLiteral("\r\n"))) << message.toStdString();
        const QString own = ownWords(message, failure);
        EXPECT_FALSE(own.contains(latin)) << own.toStdString();
        EXPECT_FALSE(own.contains(QRegularExpression(QStringLiteral("[0-9]")))) << own.toStdString() << ": a number";
        if (failure.cutError != 0) {
            EXPECT_TRUE(message.endsWith(QStringLiteral("\r\n") + mdApplication::SystemReason(failure.cutError)));
        }
    }
    EXPECT_EQ(mdApplication::SettingsNotSavedMessage(WriteFailure{file, Stage::Write, EDQUOT}),
              kHead + file + QStringLiteral("\r\n設定ファイルに書き込むことができません。\r\n")
                  + mdApplication::SystemReason(EDQUOT));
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
         kHead + lock + QStringLiteral("\r\n設定ファイルのロックの名前が、フォルダに使われています。")},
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
