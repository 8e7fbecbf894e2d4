// The graph window's tool-bar pictures: one for each button, each unlike the others and
// unlike the platform's stock pictures, drawn anew at 32 pixels rather than scaled up.
#include "graph/GraphBarIcons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>

namespace {

const QStringList kKeys{"save", "print", "copy", "image", "style", "legend"};

// Pixels with some cover, and those fully covered.
std::pair<int, int> cover(const QImage &image)
{
    int inked = 0;
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            inked += alpha > 0;
            opaque += alpha == 255;
        }
    }
    return {inked, opaque};
}

} // namespace

TEST(GraphBarIcons, EachButtonHasItsOwnPicture)
{
    const QStyle::StandardPixmap stock[] = {
        QStyle::SP_DialogSaveButton,       QStyle::SP_FileIcon,          QStyle::SP_FileDialogDetailedView,
        QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogInfoView, QStyle::SP_FileDialogListView,
        QStyle::SP_MessageBoxInformation,
    };
    for (const int size : {16, 32}) {
        SCOPED_TRACE(size);
        QList<QImage> pictures;
        for (const QString &key : kKeys) {
            const QImage picture = GraphBarIcons::image(key, size).convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(picture.size(), QSize(size, size)) << key.toStdString();
            const auto [inked, opaque] = cover(picture);
            EXPECT_GT(inked, size * size / 4) << key.toStdString() << " is drawn over much of its square";
            EXPECT_GT(opaque, inked / 2) << key.toStdString();
            for (const QImage &other : pictures)
                EXPECT_NE(picture, other) << key.toStdString();
            for (const QStyle::StandardPixmap pixmap : stock) {
                const QImage stockPicture = QApplication::style()->standardIcon(pixmap).pixmap(size).toImage();
                EXPECT_NE(picture, stockPicture.convertToFormat(QImage::Format_ARGB32)) << key.toStdString();
            }
            pictures.append(picture);
        }
    }
    EXPECT_TRUE(GraphBarIcons::image(QStringLiteral("unknown"), 16).isNull());
    EXPECT_TRUE(GraphBarIcons::icon(QStringLiteral("unknown")).isNull());
}

// At 32 pixels a picture is drawn, not the 16-pixel one enlarged: it differs from either
// enlargement, and its edges are as sharp (as large a share of fully covered pixels) as
// at 16, where an enlargement smooths them.
TEST(GraphBarIcons, LargePicturesAreDrawnAtTheirSize)
{
    for (const QString &key : kKeys) {
        SCOPED_TRACE(key.toStdString());
        const QImage small = GraphBarIcons::image(key, 16).convertToFormat(QImage::Format_ARGB32);
        const QImage large = GraphBarIcons::image(key, 32).convertToFormat(QImage::Format_ARGB32);
        const QImage smooth = small.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_NE(large, smooth);
        EXPECT_NE(large, small.scaled(32, 32));
        const auto share = [](const QImage &image) {
            const auto [inked, opaque] = cover(image);
            return double(opaque) / inked;
        };
        EXPECT_GE(share(large), share(small) - 0.02);
        EXPECT_GT(share(large), share(smooth));
    }
}
