// Whole-file writes: complete or not at all.
#include "platform/vb/WholeFile.h"

#include "tests/support/FileBytes.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ShiftJisWorkingFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(WholeFile, ReplacesTheFileOnlyWhenEveryByteIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.txt"));
    ASSERT_TRUE(vb::WriteWholeFile(path, "first"));
    EXPECT_EQ(testsupport::FileBytes(path), QByteArray("first"));

    int error = 0;
    {
        // Smaller than the output buffer: the failure shows only when it is flushed.
        const FileSizeLimit limit(100);
        EXPECT_FALSE(vb::WriteWholeFile(path, QByteArray(1000, 'x'), &error));
    }
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(testsupport::FileBytes(path), QByteArray("first"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("settings.txt")});

    EXPECT_FALSE(vb::WriteWholeFile(dir.filePath(QStringLiteral("missing/file.txt")), "x", &error));
    EXPECT_EQ(error, ENOENT);
}

// A path that is a symbolic link: written through by default; replaced itself, complete
// or not at all, when asked to.
TEST(WholeFile, LinkIsWrittenThroughOrReplaced)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target.txt"));
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(vb::WriteWholeFile(target, "target"));
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(vb::WriteWholeFile(link, "through"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(testsupport::FileBytes(target), QByteArray("through"));

    int error = 0;
    {
        const FileSizeLimit limit(100);
        EXPECT_FALSE(vb::WriteWholeFile(link, QByteArray(1000, 'x'), &error, vb::LinkHandling::ReplaceLink));
    }
    EXPECT_EQ(error, EFBIG);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 2);

    ASSERT_TRUE(vb::WriteWholeFile(link, "replaced", nullptr, vb::LinkHandling::ReplaceLink));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(testsupport::FileBytes(link), QByteArray("replaced"));
    EXPECT_EQ(testsupport::FileBytes(target), QByteArray("through"));
}

// Relative names in a working folder whose name is no UTF-8 are written in the folder the
// system finds from it, never in the folder of its decoded name: a file of its own, one in
// a subfolder, and a link's target.
TEST(WholeFile, ARelativeNameIsWrittenWhereTheSystemFindsIt)
{
    QTemporaryDir dir;
    const ShiftJisWorkingFolder folder(dir.path());
    ASSERT_TRUE(folder.entered());
    ASSERT_EQ(::mkdir("sub", 0700), 0);
    ASSERT_EQ(::symlink("target.txt", "link.txt"), 0);
    EXPECT_TRUE(vb::WriteWholeFile(QStringLiteral("r.qvd.property"), "beside"));
    EXPECT_TRUE(vb::WriteWholeFile(QStringLiteral("sub/../sub/x.txt"), "below"));
    EXPECT_TRUE(vb::WriteWholeFile(QStringLiteral("link.txt"), "through"));
    EXPECT_EQ(testsupport::FileBytes(QStringLiteral("r.qvd.property")), QByteArray("beside"));
    EXPECT_EQ(testsupport::FileBytes(QStringLiteral("sub/x.txt")), QByteArray("below"));
    EXPECT_EQ(testsupport::FileBytes(QStringLiteral("target.txt")), QByteArray("through"));
    EXPECT_TRUE(QDir(folder.twin(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
}

namespace {

// The bytes of the file at path, named by its bytes; empty when it cannot be read.
QByteArray bytesAt(const QByteArray &path)
{
    QByteArray bytes;
    if (std::FILE *stream = std::fopen(path.constData(), "rb")) {
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0;)
            bytes.append(buffer, qsizetype(got));
        std::fclose(stream);
    }
    return bytes;
}

bool isLink(const QByteArray &path)
{
    return std::filesystem::is_symlink(path.toStdString());
}

// A temporary folder with a sub-folder named in Shift_JIS ("設定"), which Qt cannot name,
// and its twin, the folder of the name Qt decodes it to; removed by their bytes.
class WholeFileLinks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_EQ(::mkdir(folder().constData(), 0700), 0);
        ASSERT_EQ(::mkdir(twin().constData(), 0700), 0);
    }
    void TearDown() override { std::filesystem::remove_all(root().toStdString()); }

    QByteArray root() const { return QFile::encodeName(m_dir.path()); }
    QByteArray folder() const { return root() + "/\x90\xDD\x92\xE8"; }
    QByteArray twin() const { return QFile::encodeName(QFile::decodeName(folder())); }

    QTemporaryDir m_dir;
};

} // namespace

// A write through a chain of links reaches the file a read of the path opens, whatever the
// links' names: the chain is followed by its bytes, a relative target from its link's
// folder, and the file keeps its permissions.
TEST_F(WholeFileLinks, ChainIsFollowedByItsBytes)
{
    const QByteArray target = folder() + "/file";
    testsupport::WriteFileBytes(QFile::decodeName(twin() + "/file"), "twin");
    std::fclose(std::fopen(target.constData(), "wb"));
    ASSERT_EQ(::chmod(target.constData(), 0640), 0);
    ASSERT_EQ(::mkdir((root() + "/sub").constData(), 0700), 0);
    ASSERT_EQ(::symlink(target.constData(), (root() + "/sub/second").constData()), 0);
    ASSERT_EQ(::symlink("sub/second", (root() + "/link").constData()), 0);

    ASSERT_TRUE(vb::WriteWholeFile(QFile::decodeName(root() + "/link"), "through"));
    EXPECT_EQ(bytesAt(target), QByteArray("through"));
    EXPECT_EQ(bytesAt(twin() + "/file"), QByteArray("twin"));
    EXPECT_TRUE(isLink(root() + "/link"));
    EXPECT_TRUE(isLink(root() + "/sub/second"));
    struct stat st {};
    ASSERT_EQ(::stat(target.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder().toStdString()),
                            std::filesystem::directory_iterator()), 1);
}

// A dangling link's target is made; a loop of links, and a link to a folder, are refused
// and left as they were.
TEST_F(WholeFileLinks, DanglingLinkIsMadeLoopAndFolderRefused)
{
    ASSERT_EQ(::symlink("made", (root() + "/dangling").constData()), 0);
    ASSERT_TRUE(vb::WriteWholeFile(QFile::decodeName(root() + "/dangling"), "made"));
    EXPECT_EQ(bytesAt(root() + "/made"), QByteArray("made"));
    EXPECT_TRUE(isLink(root() + "/dangling"));

    ASSERT_EQ(::symlink("b", (root() + "/a").constData()), 0);
    ASSERT_EQ(::symlink("a", (root() + "/b").constData()), 0);
    ASSERT_EQ(::symlink(folder().constData(), (root() + "/to-folder").constData()), 0);
    for (const auto &[name, expected] : {std::pair("a", ELOOP), std::pair("to-folder", EISDIR)}) {
        SCOPED_TRACE(name);
        int error = 0;
        EXPECT_FALSE(vb::WriteWholeFile(QFile::decodeName(root() + '/' + name), "x", &error));
        EXPECT_EQ(error, expected);
        EXPECT_TRUE(isLink(root() + '/' + name));
    }
    EXPECT_TRUE(isLink(root() + "/b"));
    EXPECT_TRUE(std::filesystem::is_empty(folder().toStdString()));
}

// A name as long as a folder's names may be is written, made and replaced: its temporary
// file takes a shorter name of its own, and the file keeps its permissions.
TEST(WholeFile, TheLongestNameIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString(255, u'n'));
    ASSERT_TRUE(vb::WriteWholeFile(path, "made"));
    const QByteArray file = QFile::encodeName(path);
    ASSERT_EQ(::chmod(file.constData(), 0640), 0);
    int error = 0;
    EXPECT_TRUE(vb::WriteWholeFile(path, "replaced", &error)) << std::strerror(error);
    EXPECT_EQ(testsupport::FileBytes(path), QByteArray("replaced"));
    struct stat st {};
    ASSERT_EQ(::stat(file.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              QStringList{QString(255, u'n')});
}

// A folder its user may write but not read: the file is made and replaced all the same.
// Run by an unprivileged user (a child process when the test runs as root, which any
// permission lets through).
TEST(WholeFile, AFolderThatCannotBeReadIsWrittenInto)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("write-only"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0333), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // From inside the test's folder, whose parents the user may not pass.
        if (::chdir(QFile::encodeName(dir.path()).constData()) != 0
            || (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)))
            ::_exit(2);
        const QString path = QStringLiteral("write-only/result.property");
        const bool written = vb::WriteWholeFile(path, "made") && vb::WriteWholeFile(path, "replaced");
        ::_exit(written ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(testsupport::FileBytes(folder + QStringLiteral("/result.property")), QByteArray("replaced"));
}

namespace {

// Appends what addition answers, as the hive's kept copy does: the header when the file holds
// nothing, else a line of its own.
bool appendLine(const QString &path, const QByteArray &line, vb::AppendFailure *failure = nullptr)
{
    return vb::AppendToFile(path, 64, [&](const QByteArray &held) {
        return held.isEmpty() ? "header\n" + line : held.endsWith('\n') ? line : '\n' + line;
    }, failure);
}

// Makes every open of this process fail with EMFILE while it lives: the descriptors it may
// have end below the lowest free one.
class NoFreeDescriptor
{
public:
    NoFreeDescriptor()
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        const int lowest = ::dup(0);
        ::close(lowest);
        rlimit limit = m_saved;
        limit.rlim_cur = rlim_t(lowest);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~NoFreeDescriptor() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    NoFreeDescriptor(const NoFreeDescriptor &) = delete;
    NoFreeDescriptor &operator=(const NoFreeDescriptor &) = delete;

private:
    rlimit m_saved{};
};

} // namespace

// Appends come whole or not at all: addition sees what the file holds, and a failed append
// leaves the file as it was, a file it made removed, a file that was there kept whatever
// failed, and says why with the error of the call that failed.
TEST(WholeFile, AppendsAreWholeOrNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.txt"));
    ASSERT_TRUE(appendLine(path, "one\n"));
    EXPECT_EQ(testsupport::FileBytes(path), QByteArray("header\none\n"));
    testsupport::WriteFileBytes(path, "open line");
    ASSERT_TRUE(appendLine(path, "two\n"));
    EXPECT_EQ(testsupport::FileBytes(path), QByteArray("open line\ntwo\n"));
    ASSERT_TRUE(vb::AppendToFile(path, 64, [](const QByteArray &) { return QByteArray(); }));
    EXPECT_EQ(testsupport::FileBytes(path), QByteArray("open line\ntwo\n"));

    const QString fresh = dir.filePath(QStringLiteral("fresh.txt"));
    const QString big = dir.filePath(QStringLiteral("big.txt"));
    testsupport::WriteFileBytes(big, QByteArray(100, 'x'));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct
    {
        const char *what;
        QString path;
        QByteArray line;
        rlim_t sizeLimit; // none when 0
        bool noDescriptor;
        int error;
    } cases[] = {
        {"no room for what is appended", path, QByteArray(40, 'x'), 30, false, EFBIG},
        {"no room for a new file", fresh, "one\n", 5, false, EFBIG},
        {"no descriptor to open it", path, "three\n", 0, true, EMFILE},
        {"larger than its bound", big, "three\n", 0, false, EFBIG},
        {"past its bound once appended", path, QByteArray(51, 'x'), 0, false, EFBIG},
        {"a folder", dir.path(), "x\n", 0, false, EISDIR},
        {"a FIFO", fifo, "x\n", 0, false, EINVAL},
    };
    // A FIFO is not opened for reading: that would wait for a writer.
    const auto bytesOf = [](const QString &file) {
        return QFileInfo(file).isFile() ? testsupport::FileBytes(file) : QByteArray();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const bool existed = QFileInfo::exists(c.path);
        const QByteArray before = bytesOf(c.path);
        vb::AppendFailure failure;
        {
            std::optional<FileSizeLimit> sizeLimit;
            if (c.sizeLimit != 0)
                sizeLimit.emplace(c.sizeLimit);
            std::optional<NoFreeDescriptor> noDescriptor;
            if (c.noDescriptor)
                noDescriptor.emplace();
            EXPECT_FALSE(appendLine(c.path, c.line, &failure));
        }
        EXPECT_EQ(failure.error, c.error);
        EXPECT_EQ(failure.cutError, 0);
        EXPECT_EQ(QFileInfo::exists(c.path), existed);
        EXPECT_EQ(bytesOf(c.path), before);
    }
    // Up to the bound itself, the file takes what is appended.
    ASSERT_TRUE(appendLine(path, QByteArray(50, 'y')));
    EXPECT_EQ(QFileInfo(path).size(), 64);
}

// An append that fails where what it wrote cannot be cut off again (an append-only file
// takes no cut) says both why it failed and why the cut failed.
TEST(WholeFile, AnAppendThatCannotBeCutOffSaysSo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.txt"));
    testsupport::WriteFileBytes(path, "held\n");
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int flags = 0;
    const bool appendOnly = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
                            && (flags |= FS_APPEND_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (!appendOnly) {
        ::close(fd);
        GTEST_SKIP() << "no append-only files here (" << std::strerror(errno) << ")";
    }
    vb::AppendFailure failure;
    {
        const FileSizeLimit limit(20);
        EXPECT_FALSE(appendLine(path, QByteArray(40, 'x') + '\n', &failure));
    }
    flags &= ~FS_APPEND_FL;
    EXPECT_EQ(::ioctl(fd, FS_IOC_SETFLAGS, &flags), 0);
    ::close(fd);
    EXPECT_EQ(failure.error, EFBIG);
    EXPECT_EQ(failure.cutError, EPERM);
}

// Reads take regular files alone, never block on a FIFO and never exceed their bound.
TEST(WholeFile, ReadsOnlyRegularFilesUpToTheirBound)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    testsupport::WriteFileBytes(path, "0123456789");

    vb::FileRead read = vb::ReadWholeFile(path, 10);
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(read.bytes, QByteArray("0123456789"));

    read = vb::ReadWholeFile(path, 9);
    EXPECT_EQ(read.error, EFBIG);
    EXPECT_TRUE(read.bytes.isEmpty());
    EXPECT_EQ(vb::ReadWholeFile(path, 4, vb::Oversize::ReadPart).bytes, QByteArray("0123"));

    EXPECT_EQ(vb::ReadWholeFile(dir.filePath(QStringLiteral("missing")), 10).error, ENOENT);
    EXPECT_EQ(vb::ReadWholeFile(dir.path(), 10).error, EINVAL);

    // A FIFO with no writer would block an ordinary open for ever.
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(vb::ReadWholeFile(fifo, 10).error, EINVAL);
    EXPECT_EQ(vb::ReadWholeFile(QStringLiteral("/dev/zero"), 10, vb::Oversize::ReadPart).error, EINVAL);

    // Files in /proc report a size of 0 and are read to their end all the same.
    read = vb::ReadWholeFile(QStringLiteral("/proc/self/status"), 1 << 20);
    EXPECT_TRUE(read.ok());
    EXPECT_TRUE(read.bytes.startsWith("Name:"));
    EXPECT_EQ(vb::ReadWholeFile(QStringLiteral("/proc/self/status"), 8).error, EFBIG);
}

// A read within a folder takes only a file that, every link resolved, lies inside the
// folder's tree, whatever path leads to it and however the folder itself is named.
TEST(WholeFile, ReadsWithinAFolderOnlyFilesInsideItsTree)
{
    QTemporaryDir dir;
    const QString top = dir.path() + u'/';
    ASSERT_TRUE(QDir().mkpath(top + QStringLiteral("tree/sub")));
    testsupport::WriteFileBytes(top + QStringLiteral("tree/sub/in.txt"), "in");
    // Beside the tree, its name beginning with the tree's.
    testsupport::WriteFileBytes(top + QStringLiteral("tree.txt"), "out");
    const std::pair<const char *, const char *> links[] = {
        {"tree", "tree-link"}, {"sub/in.txt", "tree/in-link.txt"}, {"../tree.txt", "tree/out-link.txt"}, {"..", "tree/up"}};
    for (const auto &[target, link] : links)
        ASSERT_EQ(::symlink(target, QFile::encodeName(top + QString::fromUtf8(link)).constData()), 0) << link;

    const struct
    {
        const char *path;
        const char *within;
        int error;
    } cases[] = {
        {"tree/sub/in.txt", "tree", 0},
        {"tree/in-link.txt", "tree/", 0},
        {"tree-link/sub/in.txt", "tree", 0},
        {"tree/sub/in.txt", "tree-link/sub", 0},
        {"tree/out-link.txt", "tree", EACCES},
        {"tree/up/tree.txt", "tree", EACCES},
        {"tree.txt", "tree", EACCES},
        {"tree/sub/in.txt", "missing", EACCES},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " within " + c.within);
        const vb::FileRead read = vb::ReadWholeFile(top + QString::fromUtf8(c.path), 10, vb::Oversize::Refuse,
                                                    top + QString::fromUtf8(c.within));
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(read.bytes, c.error == 0 ? QByteArray("in") : QByteArray());
    }
}

// A sparse file far beyond the bound is refused from its size, without reading it.
TEST(WholeFile, SparseFileBeyondTheBoundIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sparse.bin"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64(64) << 30));
    file.close();
    EXPECT_EQ(vb::ReadWholeFile(path, qint64(256) << 20).error, EFBIG);
    const vb::FileRead part = vb::ReadWholeFile(path, 16, vb::Oversize::ReadPart);
    EXPECT_EQ(part.bytes, QByteArray(16, '\0'));
}
