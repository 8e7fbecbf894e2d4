// Whole-file writes: complete or not at all.
#include "platform/vb/WholeFile.h"

#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(WholeFile, ReplacesTheFileOnlyWhenEveryByteIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.txt"));
    ASSERT_TRUE(vb::WriteWholeFile(path, "first"));
    EXPECT_EQ(contents(path), QByteArray("first"));

    QString error;
    {
        // Smaller than the output buffer: the failure shows only when it is flushed.
        const FileSizeLimit limit(100);
        EXPECT_FALSE(vb::WriteWholeFile(path, QByteArray(1000, 'x'), &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(path), QByteArray("first"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("settings.txt")});

    EXPECT_FALSE(vb::WriteWholeFile(dir.filePath(QStringLiteral("missing/file.txt")), "x", &error));
}
