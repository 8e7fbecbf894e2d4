// Whole-file writes: complete or not at all.
#include "platform/vb/WholeFile.h"

#include "tests/support/FileBytes.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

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
