// Whole-file writes: complete or not at all.
#include "platform/vb/WholeFile.h"

#include "tests/support/FileBytes.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ShiftJisWorkingFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

TEST(WholeFile, ReplacesTheFileOnlyWhenEveryByteIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.txt"));
    ASSERT_TRUE(vb::WriteWholeFile(path, "first"));
    EXPECT_EQ(testsupport::FileBytes(path), QByteArray("first"));

    QString error;
    {
        // Smaller than the output buffer: the failure shows only when it is flushed.
        const FileSizeLimit limit(100);
        EXPECT_FALSE(vb::WriteWholeFile(path, QByteArray(1000, 'x'), &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(testsupport::FileBytes(path), QByteArray("first"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("settings.txt")});

    EXPECT_FALSE(vb::WriteWholeFile(dir.filePath(QStringLiteral("missing/file.txt")), "x", &error));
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

    QString error;
    {
        const FileSizeLimit limit(100);
        EXPECT_FALSE(vb::WriteWholeFile(link, QByteArray(1000, 'x'), &error, vb::LinkHandling::ReplaceLink));
    }
    EXPECT_FALSE(error.isEmpty());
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
