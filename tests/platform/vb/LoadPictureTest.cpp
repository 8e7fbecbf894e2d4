// Pictures from files: decoded from a regular file of a bounded size, never waiting on a
// FIFO.
#include "platform/vb/LoadPicture.h"

#include "tests/support/FileBytes.h"
#include "tests/support/WaitingFifo.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

TEST(LoadPicture, DecodesRegularFilesOnly)
{
    QTemporaryDir dir;
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    picture.setPixel(3, 2, qRgb(200, 0, 0));
    for (const char *format : {"BMP", "PNG"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, format));
        // The name's suffix says nothing: the bytes tell the format.
        const QString path = dir.filePath(QStringLiteral("picture.dat"));
        testsupport::WriteFileBytes(path, bytes);
        EXPECT_EQ(vb::LoadPicture(path).convertToFormat(QImage::Format_RGB32), picture) << format;
        // Beyond the bound the file is not read at all.
        ASSERT_TRUE(QFile::resize(path, vb::kMaxPictureBytes + 1));
        EXPECT_TRUE(vb::LoadPicture(path).isNull()) << format;
    }
    EXPECT_TRUE(vb::LoadPicture(dir.filePath(QStringLiteral("missing.bmp"))).isNull());
    EXPECT_TRUE(vb::LoadPicture(dir.path()).isNull());

    const testsupport::WaitingFifo fifo(dir.filePath(QStringLiteral("fifo.bmp")));
    ASSERT_TRUE(fifo.made());
    EXPECT_TRUE(vb::LoadPicture(dir.filePath(QStringLiteral("fifo.bmp"))).isNull());
    EXPECT_EQ(fifo.releasedReaders(), 0);
}
