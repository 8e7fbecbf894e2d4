// Hive files found through the variables that place them, by the variables' bytes: in
// folders whose names are no UTF-8 (Shift_JIS, as older Japanese systems name folders),
// read and written in place and never through a name with replacement characters; and
// through names whose ".." follows a linked folder, where the system takes them.
#include "platform/registry/Hive.h"
#include "platform/registry/RegistryKey.h"
#include "tests/support/HiveReader.h"
#include "tests/support/WorkingFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace registry;

namespace {

// "設定" in Shift_JIS.
const QByteArray kShiftJis = "\x90\xDD\x92\xE8";
const QString kKey = QStringLiteral("Software\\Velorn Test");

QByteArray fileBytes(const QByteArray &path)
{
    std::FILE *stream = std::fopen(path.constData(), "rb");
    if (!stream)
        return {};
    QByteArray bytes;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0;)
        bytes.append(buffer, qsizetype(got));
    std::fclose(stream);
    return bytes;
}

void writeBytes(const QByteArray &path, const QByteArray &bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path.toStdString()).parent_path());
    std::FILE *stream = std::fopen(path.constData(), "wb");
    ASSERT_NE(stream, nullptr) << path.toHex().constData();
    ASSERT_EQ(std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream), size_t(bytes.size()));
    ASSERT_EQ(std::fclose(stream), 0);
}

// The names in folder as bytes, which is how they are on disk.
std::set<std::string> namesIn(const QByteArray &folder)
{
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder.toStdString()))
        names.insert(entry.path().filename().native());
    return names;
}

std::optional<uint32_t> storedDword(const QString &name)
{
    const auto key = RegistryKey::open(kKey, RegistryKey::Mode::OpenExisting);
    const RegValue *value = key ? key->value(name) : nullptr;
    return value ? std::optional<uint32_t>(value->dword()) : std::nullopt;
}

bool setDword(const QString &name, uint32_t value)
{
    auto key = RegistryKey::open(kKey, RegistryKey::Mode::Create);
    return key && key->setValue(name, RegValue::fromDword(value)) && key->close();
}

class HiveFolderNameTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // Qt cannot name what the test made: it is removed by its bytes.
    void TearDown() override { std::filesystem::remove_all(root().toStdString()); }

    // Points the one variable at value, the others that would come first unset.
    static void place(const char *variable, const QByteArray &value)
    {
        for (const char *earlier : {"VELORN_REGISTRY", "XDG_CONFIG_HOME"}) {
            if (qstrcmp(earlier, variable) == 0)
                break;
            qunsetenv(earlier);
        }
        qputenv(variable, value);
    }

    QByteArray root() const { return QFile::encodeName(m_dir.path()); }

    QTemporaryDir m_dir;
};

TEST_F(HiveFolderNameTest, TheHiveIsReadAndWrittenInPlaceThroughEachVariable)
{
    const struct
    {
        const char *variable;
        const char *value;   // under the Shift_JIS folder
        const char *hive;    // the hive file under the same folder
    } cases[] = {
        {"VELORN_REGISTRY", "/user.reg", "/user.reg"},
        {"XDG_CONFIG_HOME", "", "/velorn/user.reg"},
        {"HOME", "/", "/.config/velorn/user.reg"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.variable);
        const QByteArray folder = root() + '/' + c.variable + kShiftJis;
        const QByteArray hive = folder + c.hive;
        writeBytes(hive, "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velorn Test]\r\n"
                         "\"Stored\"=dword:00000007\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velorn Test\\Doomed]\r\n"
                         "; a line of another program\r\n");
        const std::set<std::string> before = namesIn(root());
        place(c.variable, folder + c.value);

        EXPECT_EQ(storedDword(QStringLiteral("Stored")), 7u);
        EXPECT_TRUE(setDword(QStringLiteral("Written"), 8));
        // The save at an end through exit() runs on a thread of its own.
        bool savedOnThread = false;
        std::thread([&] { savedOnThread = setDword(QStringLiteral("Thread"), 9); }).join();
        EXPECT_TRUE(savedOnThread);
        // A deletion that drops the other program's line keeps the file aside, beside it.
        ASSERT_TRUE(deleteKey(kKey + QStringLiteral("\\Doomed")));

        const QByteArray written = fileBytes(hive);
        EXPECT_TRUE(written.contains("\"Stored\"=dword:00000007")) << written.constData();
        EXPECT_TRUE(written.contains("\"Written\"=dword:00000008")) << written.constData();
        EXPECT_TRUE(written.contains("\"Thread\"=dword:00000009")) << written.constData();
        EXPECT_TRUE(fileBytes(hive + ".kept").contains("; a line of another program"));
        // The independent reader, given the file as the program names it, reads the same.
        EXPECT_EQ(ReadHiveWithPython(hivePath()).value(QStringLiteral("HKEY_CURRENT_USER\\") + kKey).toArray().size(), 3);
        // No folder named with replacement characters, no lock or temporary file left.
        EXPECT_EQ(namesIn(root()), before);
        const QByteArray hiveFolder = hive.left(hive.lastIndexOf('/'));
        EXPECT_EQ(namesIn(hiveFolder), (std::set<std::string>{"user.reg", "user.reg.kept"}));
    }
}

TEST_F(HiveFolderNameTest, AMissingFolderIsMadeByItsBytes)
{
    const QByteArray config = root() + '/' + kShiftJis + "/config";
    place("XDG_CONFIG_HOME", config);
    EXPECT_EQ(storedDword(QStringLiteral("Stored")), std::nullopt);
    EXPECT_TRUE(setDword(QStringLiteral("Written"), 8));
    EXPECT_TRUE(fileBytes(config + "/velorn/user.reg").contains("\"Written\"=dword:00000008"));
    EXPECT_EQ(namesIn(root()), std::set<std::string>{kShiftJis.toStdString()});
}

// A relative hive path is taken from the working folder's bytes, and its missing folder is
// made there: nothing named with replacement characters appears beside it.
TEST_F(HiveFolderNameTest, ARelativePathIsTakenFromTheWorkingFolderBytes)
{
    const QByteArray work = root() + '/' + kShiftJis;
    ASSERT_EQ(::mkdir(work.constData(), 0700), 0);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(work.toStdString());
    place("VELORN_REGISTRY", "velorn/user.reg");
    const bool written = setDword(QStringLiteral("Written"), 8);
    const std::optional<uint32_t> read = storedDword(QStringLiteral("Written"));
    std::filesystem::current_path(before);

    EXPECT_TRUE(written);
    EXPECT_EQ(read, 8u);
    EXPECT_TRUE(fileBytes(work + "/velorn/user.reg").contains("\"Written\"=dword:00000008"));
    EXPECT_EQ(namesIn(root()), std::set<std::string>{kShiftJis.toStdString()});
    EXPECT_EQ(namesIn(work), std::set<std::string>{"velorn"});
}

// A hive file that is a chain of links into a folder named in Shift_JIS is written where
// it is read, never into the folder whose name has replacement characters in its place; its
// lock and kept copy sit beside it there, not beside the link.
TEST_F(HiveFolderNameTest, ALinkIsWrittenThroughByItsBytes)
{
    const QByteArray target = root() + '/' + kShiftJis + "/user.reg";
    const QByteArray twin = QFile::encodeName(QFile::decodeName(target));
    const QByteArray text = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velorn Test]\r\n"
                            "\"Stored\"=dword:00000007\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velorn Test\\Doomed]\r\n"
                            "; a line of another program\r\n";
    writeBytes(target, text);
    writeBytes(twin, text);
    ASSERT_EQ(::chmod(target.constData(), 0640), 0);
    // link.reg -> chain/second.reg (relative) -> the file in the Shift_JIS folder.
    ASSERT_EQ(::mkdir((root() + "/chain").constData(), 0700), 0);
    ASSERT_EQ(::symlink(target.constData(), (root() + "/chain/second.reg").constData()), 0);
    ASSERT_EQ(::symlink("chain/second.reg", (root() + "/link.reg").constData()), 0);
    place("VELORN_REGISTRY", root() + "/link.reg");
    const std::set<std::string> before = namesIn(root());

    EXPECT_EQ(storedDword(QStringLiteral("Stored")), 7u);
    EXPECT_TRUE(setDword(QStringLiteral("Written"), 8));
    EXPECT_EQ(storedDword(QStringLiteral("Written")), 8u);
    {
        WriteBatch batch;
        EXPECT_EQ(namesIn(target.left(target.lastIndexOf('/'))), (std::set<std::string>{"user.reg", "user.reg.lock"}));
        ASSERT_TRUE(deleteKey(kKey + QStringLiteral("\\Doomed")));
        EXPECT_TRUE(batch.commit());
    }
    EXPECT_TRUE(fileBytes(target).contains("\"Written\"=dword:00000008"));
    EXPECT_TRUE(fileBytes(target + ".kept").contains("; a line of another program"));
    EXPECT_EQ(fileBytes(twin), text);
    EXPECT_TRUE(std::filesystem::is_symlink((root() + "/link.reg").toStdString()));
    EXPECT_TRUE(std::filesystem::is_symlink((root() + "/chain/second.reg").toStdString()));
    EXPECT_EQ(std::filesystem::status(target.toStdString()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write
                  | std::filesystem::perms::group_read);
    EXPECT_EQ(namesIn(target.left(target.lastIndexOf('/'))), (std::set<std::string>{"user.reg", "user.reg.kept"}));
    EXPECT_EQ(namesIn(root()), before);
}

// After a linked folder ".." is the link target's parent: the hive is read, written and its
// missing folder made there, as the system names it, never beside the link.
TEST_F(HiveFolderNameTest, DotsAfterALinkedFolderLeadWhereTheSystemTakesThem)
{
    ASSERT_EQ(::mkdir((root() + "/real").constData(), 0700), 0);
    ASSERT_EQ(::mkdir((root() + "/real/sub").constData(), 0700), 0);
    ASSERT_EQ(::symlink("real/sub", (root() + "/link").constData()), 0);
    const WorkingFolder inside(root());
    ASSERT_TRUE(inside.entered());
    const struct
    {
        const char *variable;
        QByteArray value;
        const char *hive; // under the top folder
        bool existing;
    } cases[] = {
        {"VELORN_REGISTRY", root() + "/link/../user.reg", "/real/user.reg", true},
        {"VELORN_REGISTRY", "link/../relative.reg", "/real/relative.reg", false},
        {"XDG_CONFIG_HOME", root() + "/link/../config", "/real/config/velorn/user.reg", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.variable);
        const QByteArray hive = root() + c.hive;
        if (c.existing)
            writeBytes(hive, "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velorn Test]\r\n"
                             "\"Stored\"=dword:00000007\r\n");
        place(c.variable, c.value);

        EXPECT_EQ(storedDword(QStringLiteral("Stored")), c.existing ? std::optional<uint32_t>(7) : std::nullopt);
        EXPECT_TRUE(setDword(QStringLiteral("Written"), 8));
        EXPECT_EQ(storedDword(QStringLiteral("Written")), 8u);
        EXPECT_TRUE(fileBytes(hive).contains("\"Written\"=dword:00000008"));
        EXPECT_EQ(namesIn(root()), (std::set<std::string>{"link", "real"}));
    }
}

// A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG base directory rules say:
// every working folder finds the one hive under $HOME/.config, none of its own.
TEST_F(HiveFolderNameTest, ARelativeConfigHomeIsIgnored)
{
    const QByteArray home = root() + "/home";
    ASSERT_EQ(::mkdir(home.constData(), 0700), 0);
    qputenv("HOME", home);
    for (const char *config : {"config", "./config", "../config", "~/config"}) {
        SCOPED_TRACE(config);
        for (const char *work : {"/a", "/b"}) {
            const QByteArray folder = root() + work;
            std::filesystem::create_directories(folder.toStdString());
            const WorkingFolder inside(folder);
            ASSERT_TRUE(inside.entered());
            place("XDG_CONFIG_HOME", config);
            EXPECT_EQ(hivePath(), QFile::decodeName(home + "/.config/velorn/user.reg"));
            EXPECT_TRUE(setDword(QStringLiteral("Written"), 8));
            EXPECT_TRUE(std::filesystem::is_empty(folder.toStdString()));
        }
    }
    EXPECT_EQ(namesIn(root()), (std::set<std::string>{"a", "b", "home"}));
    EXPECT_TRUE(fileBytes(home + "/.config/velorn/user.reg").contains("\"Written\"=dword:00000008"));
}

// What the hive's name comes to for the effective user uid, in a process of its own: the
// hive's path, and why a write there fails ("written" when it does not).
QString hiveOfUser(uid_t uid)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        QString told = QStringLiteral("no such user");
        if (::seteuid(uid) == 0) {
            WriteFailure failure;
            WriteBatch batch;
            const bool written = batch.commit(&failure);
            told = hivePath() + u'|'
                   + (written ? QStringLiteral("written")
                              : QStringLiteral("%1|%2|%3").arg(failure.file).arg(int(failure.stage)).arg(failure.error));
        }
        const QByteArray bytes = told.toUtf8();
        const bool sent = ::write(ends[1], bytes.constData(), size_t(bytes.size())) == bytes.size();
        ::_exit(sent ? 0 : 1);
    }
    ::close(ends[1]);
    QByteArray told;
    char buffer[4096];
    for (ssize_t got; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        told.append(buffer, got);
    ::close(ends[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child failed");
    return QString::fromUtf8(told);
}

// With HOME unset or empty (and neither VELORN_REGISTRY nor an absolute XDG_CONFIG_HOME),
// the home folder is the user's in the password database, as the XDG directory
// implementations take it; never "/". A user the database has no home for has no hive:
// nothing is read, and a write fails saying that the name cannot be used.
TEST_F(HiveFolderNameTest, WithoutHomeTheHomeFolderComesFromThePasswordDatabase)
{
    const passwd *user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    const QString home = QFile::decodeName(user->pw_dir);
    qunsetenv("VELORN_REGISTRY");
    for (const char *config : {static_cast<const char *>(nullptr), "", "config"}) {
        for (const char *homeValue : {static_cast<const char *>(nullptr), ""}) {
            SCOPED_TRACE(testing::Message() << "XDG_CONFIG_HOME " << (config ? config : "unset") << ", HOME "
                                            << (homeValue ? "empty" : "unset"));
            if (config)
                qputenv("XDG_CONFIG_HOME", config);
            else
                qunsetenv("XDG_CONFIG_HOME");
            if (homeValue)
                qputenv("HOME", homeValue);
            else
                qunsetenv("HOME");
            if (home.startsWith(u'/') && home != u"/")
                EXPECT_EQ(hivePath(), home + QStringLiteral("/.config/velorn/user.reg"));
            else
                EXPECT_TRUE(hivePath().isEmpty());
        }
    }

    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can take the identity of the users without a home";
    // A user whose home is the root folder, and a user the database does not know.
    uid_t rootHomed = 0;
    ::setpwent();
    for (const passwd *entry; (entry = ::getpwent()) != nullptr;) {
        if (entry->pw_uid != 0 && qstrcmp(entry->pw_dir, "/") == 0) {
            rootHomed = entry->pw_uid;
            break;
        }
    }
    ::endpwent();
    uid_t unknown = 60000;
    while (::getpwuid(unknown))
        ++unknown;
    const QString noHive = QStringLiteral("|~/.config/velorn/user.reg|%1|%2")
                               .arg(int(WriteFailure::Stage::Name))
                               .arg(ENOENT);
    EXPECT_EQ(hiveOfUser(unknown), noHive);
    if (rootHomed != 0) {
        EXPECT_EQ(hiveOfUser(rootHomed), noHive);
    }
}

// A file name that is no UTF-8 cannot be named at all: nothing is read, nothing written,
// and the file whose name has replacement characters in its place is left alone.
TEST_F(HiveFolderNameTest, AFileNameThatIsNoUtf8OpensNothingElse)
{
    const QByteArray hive = root() + "/user" + kShiftJis + ".reg";
    const QByteArray replaced = QFile::encodeName(QFile::decodeName(hive));
    const QByteArray other = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velorn Test]\r\n"
                             "\"Stored\"=dword:00000007\r\n";
    writeBytes(replaced, other);
    place("VELORN_REGISTRY", hive);
    EXPECT_TRUE(hivePath().isEmpty());
    EXPECT_EQ(storedDword(QStringLiteral("Stored")), std::nullopt);
    EXPECT_FALSE(setDword(QStringLiteral("Written"), 8));
    {
        WriteBatch batch;
        EXPECT_FALSE(setDword(QStringLiteral("Batched"), 9));
        EXPECT_FALSE(batch.commit());
    }
    EXPECT_EQ(fileBytes(replaced), other);
    EXPECT_EQ(namesIn(root()), std::set<std::string>{replaced.mid(root().size() + 1).toStdString()});
}

} // namespace
