// Writing the hive: other processes writing at the same time, writes that fail, and the
// file read back by Python's standard library.
#include "tests/support/FileBytes.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileStamp.h"
#include "tests/support/UnwritableFolder.h"
#include "HiveTestSupport.h"

#include "platform/registry/HiveFormat.h"
#include "platform/registry/RegistryKey.h"
#include "platform/vb/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringEncoder>

#include <cstdio>
#include <filesystem>
#include <functional>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace registry;

namespace {

constexpr int kWritesPerProcess = 40;
const QString kSharedKey = QStringLiteral("Software\\Velorn Test\\Shared");

// Each write opens the shared key, adds one value, and adds one key of its own; every
// other one does both in one batch.
void writeMany(const QString &prefix)
{
    for (int i = 0; i < kWritesPerProcess; ++i) {
        std::optional<WriteBatch> batch;
        if (i % 2 == 1)
            batch.emplace();
        auto shared = RegistryKey::open(kSharedKey, RegistryKey::Mode::Create);
        ASSERT_TRUE(shared);
        ASSERT_TRUE(shared->setValue(prefix + QString::number(i), RegValue::fromDword(static_cast<uint32_t>(i))));
        ASSERT_TRUE(shared->close());
        auto own = RegistryKey::open(QStringLiteral("Software\\Velorn Test\\") + prefix + QString::number(i),
                                     RegistryKey::Mode::Create);
        ASSERT_TRUE(own);
        ASSERT_TRUE(own->close());
        if (batch) {
            ASSERT_TRUE(batch->commit());
        }
    }
}

// Run only as the child of ConcurrentProcessesLoseNothing, on the hive it names.
TEST(HiveChild, DISABLED_WriteMany)
{
    const QByteArray hive = qgetenv("VELORN_TEST_SHARED_HIVE");
    ASSERT_FALSE(hive.isEmpty());
    qputenv("VELORN_REGISTRY", hive);
    writeMany(qEnvironmentVariable("VELORN_TEST_PREFIX"));
}

TEST_F(HiveTest, ConcurrentProcessesLoseNothing)
{
    // One child names the hive through a link: it shares the same lock all the same.
    const QString link = m_dir.filePath(QStringLiteral("link.reg"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    ASSERT_EQ(::symlink("velorn/user.reg", QFile::encodeName(link).constData()), 0);
    const std::pair<QString, QString> names[] = {{QStringLiteral("A"), m_path}, {QStringLiteral("B"), link}};
    std::vector<std::unique_ptr<QProcess>> children;
    for (const auto &[prefix, hive] : names) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELORN_TEST_SHARED_HIVE"), hive);
        env.insert(QStringLiteral("VELORN_TEST_PREFIX"), prefix);
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_also_run_disabled_tests"),
                      QStringLiteral("--gtest_filter=HiveChild.DISABLED_WriteMany")});
        ASSERT_TRUE(child->waitForStarted());
        children.push_back(std::move(child));
    }
    writeMany(QStringLiteral("P"));
    for (auto &child : children) {
        ASSERT_TRUE(child->waitForFinished(60000));
        EXPECT_EQ(child->exitCode(), 0) << child->readAll().constData();
    }

    const auto shared = RegistryKey::open(kSharedKey, RegistryKey::Mode::OpenExisting);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->values().size(), 3 * kWritesPerProcess);
    const auto parent = RegistryKey::open(QStringLiteral("Software\\Velorn Test"), RegistryKey::Mode::OpenExisting);
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->subKeyNames().size(), 3 * kWritesPerProcess + 1);
    EXPECT_FALSE(QFileInfo::exists(m_path + QStringLiteral(".lock")));
    EXPECT_FALSE(QFileInfo::exists(link + QStringLiteral(".lock")));
}

TEST_F(HiveTest, FailedWriteIsReportedAndLeavesTheFileWhole)
{
    auto key = RegistryKey::open(QStringLiteral("Software\\Keep"), RegistryKey::Mode::Create);
    key->setValue(QStringLiteral("v"), RegValue::fromDword(1));
    ASSERT_TRUE(key->close());
    const QByteArray before = fileText();

    // A large write fails at once; a small one only when its buffer is flushed.
    for (const qsizetype size : {8192, 200}) {
        key->setValue(QStringLiteral("big"), RegValue::fromBinary(QByteArray(size, 'x')));
        {
            const FileSizeLimit limit(static_cast<rlim_t>(before.size() + 100));
            EXPECT_FALSE(key->close()) << size;
        }
        EXPECT_TRUE(key->isModified());
        EXPECT_EQ(fileText(), before);
        EXPECT_EQ(QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({"user.reg"}));
    }

    // The changes wait for the next try.
    ASSERT_TRUE(key->close());
    EXPECT_EQ(RegistryKey::open(QStringLiteral("Software\\Keep"), RegistryKey::Mode::OpenExisting)
                  ->value(u"big")->data.size(), 200);
}

TEST_F(HiveTest, ReadOnlyFolderIsReported)
{
    auto key = RegistryKey::open(QStringLiteral("Software\\Keep"), RegistryKey::Mode::Create);
    ASSERT_TRUE(key->close());
    const QByteArray before = fileText();
    UnwritableFolder folder(QFileInfo(m_path).absolutePath());
    if (!folder.done())
        GTEST_SKIP() << "this file system cannot make a folder unwritable for root";
    key->setValue(QStringLiteral("v"), RegValue::fromDword(1));
    EXPECT_FALSE(key->close());
    EXPECT_TRUE(key->isModified());
    folder.release();
    EXPECT_EQ(fileText(), before);
    EXPECT_TRUE(key->close());
}

// A lock name that something else has taken could never be a lock: the write fails at once
// and tells what took it, where waiting for the lock would end in a failure without a
// reason. A failure is told once: to the caller that takes it, else to the log.
TEST_F(HiveTest, LockNameTakenByAnotherKindOfFileIsReportedAtOnce)
{
    const QString lock = m_path + QStringLiteral(".lock");
    const struct
    {
        const char *what;
        int error;
        std::function<bool()> take;
    } cases[] = {
        {"a folder", EISDIR, [&] { return QDir().mkpath(lock); }},
        {"a link", ELOOP, [&] { return QFile::link(m_dir.filePath(QStringLiteral("nowhere")), lock); }},
        {"a FIFO", EINVAL, [&] { return ::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0; }},
    };
    ASSERT_TRUE(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.take());
        const Warnings warnings;
        auto key = RegistryKey::open(QStringLiteral("Software\\Keep"), RegistryKey::Mode::Create);
        ASSERT_TRUE(key); // reading takes no lock
        EXPECT_FALSE(key->close());
        EXPECT_EQ(warnings.text().count(lock), 1) << warnings.text().toStdString();
        WriteBatch batch;
        WriteFailure failure;
        EXPECT_FALSE(batch.commit(&failure));
        EXPECT_EQ(failure, (WriteFailure{lock, WriteFailure::Stage::LockTaken, c.error}));
        EXPECT_EQ(warnings.text().count(lock), 1) << warnings.text().toStdString();
        EXPECT_FALSE(QFileInfo::exists(m_path));
        ASSERT_TRUE(std::filesystem::remove(QFile::encodeName(lock).toStdString()));
    }
}

// Hives named with 255 bytes leave no room for ".kept": the kept copy takes the name cut at
// the start of a character and marked apart, so that two hives whose names differ only in
// their last byte keep lines aside on their own.
TEST_F(HiveTest, NamesWithoutRoomForASuffixHaveTheirOwnKeptCopy)
{
    const QDir folder = QFileInfo(m_path).absoluteDir();
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    const QString start = QString(84, u'設'); // 252 bytes in UTF-8
    const QString cut = start.first(80) + u'~';
    for (const char *end : {"abc", "abd"}) {
        SCOPED_TRACE(end);
        const QString hive = folder.filePath(start + QLatin1String(end));
        ASSERT_EQ(QFile::encodeName(QFileInfo(hive).fileName()).size(), 255);
        qputenv("VELORN_REGISTRY", QFile::encodeName(hive));
        const QByteArray text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Doomed]\n"
                                "; kept from " + QByteArray(end) + '\n';
        ASSERT_TRUE(vb::WriteWholeFile(hive, text));
        const QStringList keptBefore = folder.entryList({QStringLiteral("*.kept")}, QDir::Files);
        ASSERT_TRUE(deleteKey(QStringLiteral("Software\\Doomed")));
        QStringList kept = folder.entryList({QStringLiteral("*.kept")}, QDir::Files);
        for (const QString &name : keptBefore)
            kept.removeOne(name);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_TRUE(kept[0].startsWith(cut)) << kept[0].toStdString();
        EXPECT_LE(QFile::encodeName(kept[0]).size(), 255);
        EXPECT_TRUE(testsupport::FileBytes(folder.filePath(kept[0])).contains("; kept from " + QByteArray(end)));
    }
}

// Run only as the child of AStaleLockIsTakenOverWhateverTheHiveNameLength: holds the lock
// of the hive it names until it is killed.
TEST(HiveChild, DISABLED_HoldsTheLockUntilKilled)
{
    const QByteArray hive = qgetenv("VELORN_TEST_SHARED_HIVE");
    ASSERT_FALSE(hive.isEmpty());
    qputenv("VELORN_REGISTRY", hive);
    WriteBatch batch;
    ASSERT_TRUE(readHive()); // the batch's own hive: the lock is held
    std::fputs("locked\n", stdout);
    std::fflush(stdout);
    for (;;)
        ::pause();
}

// An instance that died holding the lock (killed, or crashed) leaves the lock file behind,
// and QLockFile makes "<lock>.rmlock" (and, should the maker of that one have died too,
// "<lock>.rmlock.rmlock") to take such a lock over. The next save takes it over, whatever
// the length of the hive's name: the lock's name leaves room for those files.
TEST_F(HiveTest, AStaleLockIsTakenOverWhateverTheHiveNameLength)
{
    const QDir folder = QFileInfo(m_path).absoluteDir();
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    for (const int length : {8, 236, 237, 240, 241, 243, 244, 246, 248, 250, 251, 254, 255}) {
        for (const bool removerDied : {false, true}) {
            SCOPED_TRACE(testing::Message() << length << " bytes" << (removerDied ? ", its remover dead too" : ""));
            // A name of length bytes; the longer ones begin with characters of three bytes.
            const QString name = (length < 16 ? QString(length - 4, u'h')
                                              : QStringLiteral("設定") + QString(length - 10, u'h'))
                                 + QStringLiteral(".reg");
            ASSERT_EQ(QFile::encodeName(name).size(), length);
            const QString hive = folder.filePath(name);
            qputenv("VELORN_REGISTRY", QFile::encodeName(hive));
            ASSERT_TRUE(vb::WriteWholeFile(hive, "Windows Registry Editor Version 5.00\n\n"));

            QProcess holder;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("VELORN_TEST_SHARED_HIVE"), hive);
            holder.setProcessEnvironment(env);
            holder.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--gtest_also_run_disabled_tests"),
                          QStringLiteral("--gtest_filter=HiveChild.DISABLED_HoldsTheLockUntilKilled")});
            ASSERT_TRUE(holder.waitForStarted());
            QByteArray said;
            while (!said.contains("\nlocked\n") && holder.waitForReadyRead(-1))
                said += holder.readAllStandardOutput();
            ASSERT_TRUE(said.contains("\nlocked\n")) << said.constData();
            ASSERT_EQ(::kill(pid_t(holder.processId()), SIGKILL), 0);
            ASSERT_TRUE(holder.waitForFinished(-1));
            QStringList left = folder.entryList(QDir::Files | QDir::Hidden);
            ASSERT_EQ(left.size(), 2) << left.join(u' ').toStdString();
            left.removeOne(name);
            // The lock's name leaves 14 bytes for ".rmlock.rmlock": a longer hive name is cut.
            const QByteArray lockName = QFile::encodeName(left[0]);
            if (length <= 236) {
                EXPECT_EQ(left[0], name + QStringLiteral(".lock"));
            } else {
                EXPECT_EQ(lockName.size(), 241);
                EXPECT_TRUE(QFile::encodeName(name).startsWith(lockName.left(227)));
                EXPECT_TRUE(QRegularExpression(QStringLiteral("~[0-9a-f]{8}\\.lock$")).match(left[0]).hasMatch())
                    << left[0].toStdString();
            }
            // What a remover that died leaves: its lock, naming a dead process as well.
            if (removerDied) {
                const QString lock = folder.filePath(left[0]);
                ASSERT_TRUE(QFile::copy(lock, lock + QStringLiteral(".rmlock")));
            }

            WriteBatch batch;
            if (auto key = RegistryKey::open(QStringLiteral("Software\\Velorn Test"), RegistryKey::Mode::Create)) {
                key->setValue(QStringLiteral("Length"), RegValue::fromDword(uint32_t(length)));
                EXPECT_TRUE(key->close());
            }
            WriteFailure failure;
            EXPECT_TRUE(batch.commit(&failure)) << testing::PrintToString(failure);
            EXPECT_TRUE(testsupport::FileBytes(hive).contains("\"Length\"=dword:"));
            EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{name});
            for (const QString &file : folder.entryList(QDir::Files | QDir::Hidden))
                ASSERT_TRUE(QFile::remove(folder.filePath(file)));
        }
    }
}

TEST_F(HiveTest, PythonReadsTheFile)
{
    {
        auto key = RegistryKey::open(QStringLiteral("Software\\Velorn Test\\Py"), RegistryKey::Mode::Create);
        QByteArray binary;
        for (int i = 0; i < 100; ++i)
            binary.append(static_cast<char>(i));
        key->setValue(QString(), RegValue::fromString(QStringLiteral("C:\\dir\\\"x\"")));
        key->setValue(QStringLiteral("Text"), RegValue::fromString(QStringLiteral("日本語")));
        key->setValue(QStringLiteral("Dword"), RegValue::fromDword(10));
        key->setValue(QStringLiteral("Binary"), RegValue::fromBinary(binary));
        key->setValue(QStringLiteral("Expand"), RegValue::fromString(QStringLiteral("%A%"), REG_EXPAND_SZ));
        key->setValue(QStringLiteral("Multi"), RegValue::fromMultiString({QStringLiteral("a"), QStringLiteral("b")}));
        key->setValue(QStringLiteral("Lines"), RegValue::fromString(QStringLiteral("a\nb")));
        ASSERT_TRUE(key->close());
    }
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty()) << "python3 is needed";
    QProcess process;
    process.start(python, {QStringLiteral(VELORN_SOURCE_DIR "/tests/support/tools/read_hive.py"), m_path});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();

    const QJsonObject sections = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    EXPECT_EQ(sections.keys(), QStringList({"HKEY_CURRENT_USER\\Software\\Velorn Test\\Py"}));
    const QJsonArray values = sections.value(QStringLiteral("HKEY_CURRENT_USER\\Software\\Velorn Test\\Py")).toArray();
    ASSERT_EQ(values.size(), 7);
    const auto entry = [&](int i) { return values.at(i).toArray(); };
    EXPECT_EQ(entry(0), QJsonArray({"", "sz", "C:\\dir\\\"x\""}));
    EXPECT_EQ(entry(1), QJsonArray({"Text", "sz", "日本語"}));
    EXPECT_EQ(entry(2), QJsonArray({"Dword", "dword", 10}));
    EXPECT_EQ(entry(3).at(1).toString(), QStringLiteral("hex"));
    EXPECT_EQ(entry(3).at(2).toArray().size(), 100);
    EXPECT_EQ(entry(3).at(2).toArray().at(99).toInt(), 99);
    EXPECT_EQ(entry(4), QJsonArray({"Expand", "hex(2)", QStringLiteral("%A%") + QChar(0)}));
    EXPECT_EQ(entry(5), QJsonArray({"Multi", "hex(7)", QStringLiteral("a") + QChar(0) + u'b' + QChar(0) + QChar(0)}));
    EXPECT_EQ(entry(6).at(1).toString(), QStringLiteral("hex(1)"));
}

// The lines of the UTF-16LE file at path as Python's standard library reads them, each as
// its ascii() form (a unit that is half of no pair as \udXXX); none when the file does not
// begin with the byte-order mark.
QStringList Utf16LinesReadByPython(const QString &path)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    EXPECT_FALSE(python.isEmpty()) << "python3 is needed";
    QProcess process;
    process.start(python, {QStringLiteral("-c"),
                           QStringLiteral("import sys\n"
                                          "data = open(sys.argv[1], 'rb').read()\n"
                                          "if not data.startswith(b'\\xff\\xfe'): sys.exit('no byte-order mark')\n"
                                          "for line in data[2:].decode('utf-16-le', 'surrogatepass').split('\\n'):\n"
                                          "    print(ascii(line))\n"),
                           path});
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
    return QString::fromLatin1(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// A registry-editor export (UTF-16LE after its byte-order mark, CRLF line ends) whose
// string and comments of other programs hold units that are half of no pair: a save of a
// changed setting keeps every unit, as Python reads the file, and the file read again
// gives the string the same units. A key deleted later goes to a kept copy made in
// UTF-16LE, with its units.
TEST_F(HiveTest, Utf16HiveKeepsUnitsOfNoPair)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    const QString high(QChar(0xD800));
    const QString low(QChar(0xDC00));
    const QString exported = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                            "[HKEY_CURRENT_USER\\Software\\Other]\r\n\"Lone\"=\"a")
                             + high + QStringLiteral("b\"\r\n; note ") + low
                             + QStringLiteral(" kept\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velorn Test\\Doomed]\r\n; doomed ")
                             + high + QStringLiteral("\r\n");
    writeFileText("\xFF\xFE" + QStringEncoder(QStringConverter::Utf16LE).encode(exported));
    {
        auto key = RegistryKey::open(QStringLiteral("Software\\Velorn Test"), RegistryKey::Mode::Create);
        ASSERT_TRUE(key);
        key->setValue(QStringLiteral("Dot Size"), RegValue::fromDword(3));
        ASSERT_TRUE(key->close());
    }
    const QStringList lines = Utf16LinesReadByPython(m_path);
    for (const char *line : {R"('"Lone"=hex(1):61,00,00,d8,62,00,00,00')", R"('; note \udc00 kept\r')",
                             R"('"Dot Size"=dword:00000003')", R"('; doomed \ud800\r')"})
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line << "\n" << lines.join(u'\n').toStdString();

    const HiveKey again = parseHive(testsupport::FileBytes(m_path));
    const HiveKey *other = again.find({"Software", "Other"});
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other->value(u"Lone"), nullptr);
    EXPECT_EQ(other->value(u"Lone")->utf16(), u'a' + high + u'b' + QChar(0));

    ASSERT_TRUE(deleteKey(QStringLiteral("Software\\Velorn Test\\Doomed")));
    EXPECT_EQ(parseHive(testsupport::FileBytes(m_path)).find({"Software", "Velorn Test", "Doomed"}), nullptr);
    const QStringList kept = Utf16LinesReadByPython(m_path + QStringLiteral(".kept"));
    EXPECT_EQ(kept.mid(0, 4), (QStringList{R"('Windows Registry Editor Version 5.00')", "''",
                                           R"('[HKEY_CURRENT_USER\\Software\\Velorn Test\\Doomed]')",
                                           R"('; doomed \ud800\r')"}));
}

TEST_F(HiveTest, BatchWritesEveryChangeAtOnce)
{
    {
        auto key = RegistryKey::open(QStringLiteral("Software\\Old"), RegistryKey::Mode::Create);
        key->setValue(QStringLiteral("v"), RegValue::fromDword(1));
        ASSERT_TRUE(key->close());
    }
    const QByteArray before = fileText();
    int written = 0;
    {
        WriteBatch batch;
        ASSERT_TRUE(deleteKey(QStringLiteral("Software\\Old")));
        whenWritten([&] { ++written; });
        auto key = RegistryKey::open(QStringLiteral("Software\\New"), RegistryKey::Mode::Create);
        key->setValue(QStringLiteral("v"), RegValue::fromDword(2));
        ASSERT_TRUE(key->close());
        {
            WriteBatch joined; // a batch inside another one joins it
            auto more = RegistryKey::open(QStringLiteral("Software\\New\\Sub"), RegistryKey::Mode::Create);
            ASSERT_TRUE(more->close());
            EXPECT_TRUE(joined.commit());
        }
        // Keys opened meanwhile see the changes; the file does not yet.
        EXPECT_FALSE(RegistryKey::open(QStringLiteral("Software\\Old"), RegistryKey::Mode::OpenExisting));
        const auto seen = RegistryKey::open(QStringLiteral("Software\\New"), RegistryKey::Mode::OpenExisting);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->subKeyNames(), QStringList({"Sub"}));
        EXPECT_EQ(fileText(), before);
        EXPECT_TRUE(QFileInfo::exists(m_path + QStringLiteral(".lock")));
        EXPECT_EQ(written, 0); // only once the outer batch has written the file
        ASSERT_TRUE(batch.commit());
        EXPECT_EQ(written, 1);
    }
    EXPECT_FALSE(QFileInfo::exists(m_path + QStringLiteral(".lock")));
    const auto root = readHive();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->find({"Software", "Old"}), nullptr);
    ASSERT_NE(root->find({"Software", "New", "Sub"}), nullptr);
    EXPECT_EQ(root->find({"Software", "New"})->value(u"v")->dword(), 2u);

    // Without commit nothing is written.
    {
        WriteBatch batch;
        ASSERT_TRUE(deleteKey(QStringLiteral("Software\\New")));
    }
    EXPECT_TRUE(RegistryKey::open(QStringLiteral("Software\\New"), RegistryKey::Mode::OpenExisting));
}

TEST_F(HiveTest, FailedBatchLeavesTheFileAsItWas)
{
    {
        auto key = RegistryKey::open(QStringLiteral("Software\\Keep"), RegistryKey::Mode::Create);
        key->setValue(QStringLiteral("v"), RegValue::fromDword(1));
        ASSERT_TRUE(key->close());
    }
    const QByteArray before = fileText();
    {
        WriteBatch batch;
        ASSERT_TRUE(deleteKey(QStringLiteral("Software\\Keep")));
        auto key = RegistryKey::open(QStringLiteral("Software\\Big"), RegistryKey::Mode::Create);
        key->setValue(QStringLiteral("big"), RegValue::fromBinary(QByteArray(8192, 'x')));
        ASSERT_TRUE(key->close());
        bool written = false;
        whenWritten([&] { written = true; });
        const FileSizeLimit limit(static_cast<rlim_t>(before.size() + 100));
        WriteFailure failure;
        EXPECT_FALSE(batch.commit(&failure));
        EXPECT_EQ(failure, (WriteFailure{m_path, WriteFailure::Stage::Write, EFBIG}));
        EXPECT_FALSE(written);
    }
    EXPECT_EQ(fileText(), before);

    // A hive that cannot be read: the batch cannot start and every change in it fails.
    ASSERT_TRUE(QFile::remove(m_path));
    ASSERT_TRUE(QDir().mkdir(m_path));
    WriteBatch batch;
    EXPECT_FALSE(RegistryKey::open(QStringLiteral("Software\\Keep"), RegistryKey::Mode::Create));
    EXPECT_FALSE(deleteKey(QStringLiteral("Software\\Keep")));
    WriteFailure failure;
    EXPECT_FALSE(batch.commit(&failure));
    EXPECT_EQ(failure, (WriteFailure{m_path, WriteFailure::Stage::Read, EINVAL}));
}

// Every name of one hive (the file, a relative link to it, a link to that link) reaches one
// lock and one kept copy, beside the file itself: instances given different names wait for
// one another and keep lines aside in one place.
TEST_F(HiveTest, EveryNameOfAHiveSharesItsLockAndKeptCopy)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    const QString link = m_dir.filePath(QStringLiteral("link.reg"));
    const QString second = m_dir.filePath(QStringLiteral("second.reg"));
    ASSERT_EQ(::symlink("velorn/user.reg", QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(link).constData(), QFile::encodeName(second).constData()), 0);
    // Every name under the temporary folder, links included.
    const auto names = [&] {
        QStringList found;
        QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next().mid(m_dir.path().size() + 1);
        found.sort();
        return found;
    };
    for (const QString &name : {m_path, link, second}) {
        SCOPED_TRACE(name.toStdString());
        qputenv("VELORN_REGISTRY", QFile::encodeName(name));
        writeFileText("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Doomed]\n; kept through "
                      + QFile::encodeName(name) + '\n');
        WriteBatch batch;
        EXPECT_EQ(names().filter(QStringLiteral(".lock")), QStringList{"velorn/user.reg.lock"});
        ASSERT_TRUE(deleteKey(QStringLiteral("Software\\Doomed")));
        ASSERT_TRUE(batch.commit());
        EXPECT_TRUE(testsupport::FileBytes(m_path + QStringLiteral(".kept"))
                        .contains("; kept through " + QFile::encodeName(name)));
    }
    EXPECT_EQ(names(), (QStringList{"link.reg", "second.reg", "velorn", "velorn/user.reg", "velorn/user.reg.kept"}));
}

} // namespace

namespace {

// Setting a value to what the key holds is no change, and the file is not written. The
// file this process wrote stands as its read, so reading it again parses nothing; a change
// by another program, even in place, at once and to the same size, is seen at the next read.
TEST_F(HiveTest, ReadsReuseWhatThisProcessReadOrWroteUntilTheFileChanges)
{
    const QString path = QStringLiteral("Software\\Same");
    {
        auto key = RegistryKey::open(path, RegistryKey::Mode::Create);
        key->setValue(QStringLiteral("Number"), RegValue::fromDword(1));
        key->setValue(QStringLiteral("Text"), RegValue::fromString(QStringLiteral("x")));
        ASSERT_TRUE(key->close());
    }
    const testsupport::FileStamp written = testsupport::FileStampOf(m_path);
    const QByteArray text = fileText();
    const quint64 parses = hiveParses();
    {
        auto key = RegistryKey::open(QStringLiteral("software\\SAME"), RegistryKey::Mode::Create);
        ASSERT_TRUE(key);
        EXPECT_TRUE(key->setValue(QStringLiteral("number"), RegValue::fromDword(1)));
        EXPECT_TRUE(key->setValue(QStringLiteral("Text"), RegValue::fromString(QStringLiteral("x"))));
        EXPECT_FALSE(key->isModified());
        ASSERT_TRUE(key->close());
        // A change made and taken back is still written: the key holds the last value.
        EXPECT_TRUE(key->setValue(QStringLiteral("Number"), RegValue::fromDword(2)));
        EXPECT_TRUE(key->setValue(QStringLiteral("Number"), RegValue::fromDword(1)));
        EXPECT_TRUE(key->isModified());
    }
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(RegistryKey::open(path, RegistryKey::Mode::OpenExisting));
    EXPECT_EQ(testsupport::FileStampOf(m_path), written);
    EXPECT_EQ(hiveParses(), parses);

    QByteArray changed = text;
    changed.replace("dword:00000001", "dword:00000002");
    ASSERT_EQ(changed.size(), text.size());
    writeFileText(changed);
    ASSERT_EQ(testsupport::FileStampOf(m_path).inode, written.inode);
    for (int i = 0; i < 3; ++i) {
        const auto key = RegistryKey::open(path, RegistryKey::Mode::OpenExisting);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->value(u"Number")->dword(), 2u);
    }
    EXPECT_EQ(hiveParses(), parses + 1);
}

} // namespace
