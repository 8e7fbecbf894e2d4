// The slide show's movie export through the main window, read back by ffprobe and
// ffmpeg: both compressors with an odd frame width, frames compared with an off-screen
// render of the same step, the view's step after the export, refused targets and
// intervals, the modal progress window that can cancel, and a result cut short.
#include "tests/mainwindow/MainWindowFixture.h"

#include "core/clsRegEdit.h"
#include "core/mdApplication.h"
#include "platform/avi/AviTypes.h"
#include "platform/bar/ActiveBar.h"
#include "platform/drawlib/Document.h"
#include "tests/mainwindow/MovieDialogs.h"
#include "tests/platform/avi/MovieTools.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ProgressWatch.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLayout>
#include <QProgressDialog>
#include <QWindow>

#include <cmath>

namespace {

const QString kCompressorKey = QStringLiteral("Software\\Project Quarn\\AVI Compressor");

class SlideShowExportTest : public MainWindowTest
{
protected:
    // Opens a result of three steps in a view whose frames are an odd number of pixels
    // wide, and starts a show on step 2 with the caption of step and item.
    void openShow()
    {
        result = writeResult(QStringLiteral("plate.run1.qvd"), squareResult(3));
        createForm(result);
        ASSERT_TRUE(form->IsOpen());
        view = form->findChild<QWidget *>(QStringLiteral("picScreen"));
        ASSERT_NE(view, nullptr);
        if (view->width() % 2 != 0) {
            form->resize(form->width() + 1, form->height());
            form->layout()->activate();
        }
        ASSERT_EQ((view->width() + 1) % 2, 1);
        SlideShowSettings &show = gSettings.SlideShow;
        show.Interval = 500;
        show.AtFirst = false;
        show.PaintHeader = true;
        show.HeaderStep = true;
        show.HeaderContour = true;
        tool("miDrawStep")->setListIndex(1);
        click("miToolsSlideShow");
        ASSERT_TRUE(form->IsSlideShow());
        movie = dir.filePath(QStringLiteral("movie.avi"));
    }

    // The shown step painted off-screen through a second document in event mode, on an
    // image of the frame size and the view's resolution filled with fill beforehand.
    QImage render(int width, int height, QColor fill = Qt::white) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(fill);
        image.setDotsPerMeterX(int(std::lround(view->logicalDpiX() / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(view->logicalDpiY() / 0.0254)));
        drawlib::Document document;
        document.setEventMode(true);
        document.setScaleMode(form->DocPlotter().ScaleMode());
        document.setWindow(form->VisibleWindow());
        document.Viewport().setRight(width);
        document.Viewport().setBottom(height);
        QObject::connect(&document, &drawlib::DocumentEvents::Painting,
                         [this](drawlib::PaintTarget &target) { form->PaintScene(target, false); });
        gdi::DeviceContext dc(&image);
        document.Draw(dc);
        return image;
    }

    QString result;
    QString movie;
    QWidget *view = nullptr;
};

class SlideShowCompressorTest : public SlideShowExportTest,
                                public ::testing::WithParamInterface<std::pair<int, const char *>>
{
};

TEST_P(SlideShowCompressorTest, MovieHoldsEveryStepAsShownAndPlays)
{
    if (!movietools::available())
        GTEST_SKIP() << "ffprobe/ffmpeg not installed";
    const auto [compressor, codec] = GetParam();
    openShow();
    const int width = view->width() + 1;
    const int height = view->height() + 1;
    const std::vector<float> shownValues = gResultModel.Mesh.Value;
    {
        // A quality of 90 whatever an earlier export stored.
        CompressorAnswer compression(compressor, compressor == 1 ? 90 : -1);
        SaveDialogAnswer save(movie);
        click("miSlideExport");
        EXPECT_EQ(save.seen, 1);
        EXPECT_EQ(save.offered, dir.filePath(QStringLiteral("plate.avi")));
    }
    ASSERT_EQ(messages, QStringList{QStringLiteral("AVIファイルを作成しました。\r\nmovie.avi")});
    // The view shows the step it showed before, with its values.
    EXPECT_EQ(gResultModel.CurrentStep, 1);
    EXPECT_EQ(gResultModel.Mesh.Value, shownValues);
    EXPECT_EQ(tool("miDrawStep")->listIndex(), 1);
    EXPECT_TRUE(form->IsSlideShow());

    const movietools::Playback movieSeen = movietools::play(movie);
    EXPECT_EQ(movieSeen.codec, QString::fromLatin1(codec));
    EXPECT_EQ(movieSeen.width, width);
    EXPECT_EQ(movieSeen.height, height);
    EXPECT_EQ(movieSeen.frameRate, QStringLiteral("2/1"));
    EXPECT_EQ(movieSeen.packets, 3);
    EXPECT_TRUE(movieSeen.allKeyFrames);
    EXPECT_EQ(movieSeen.decodeExitCode, 0);
    EXPECT_TRUE(movieSeen.decodeErrors.isEmpty()) << movieSeen.decodeErrors.toStdString();

    // Frame k is step k as the show paints it, caption included.
    for (int k : {1, 2}) {
        tool("miDrawStep")->setListIndex(k);
        const QImage expected = render(width, height).convertToFormat(QImage::Format_RGB888);
        const QImage frame = movietools::extractFrame(movie, k, dir.path());
        ASSERT_FALSE(frame.isNull());
        const auto d = movietools::compare(frame, expected);
        if (compressor == 0) {
            EXPECT_EQ(d.largest, 0) << "frame " << k;
            if (d.largest != 0) {
                frame.save(dir.filePath(QStringLiteral("frame.png")));
                expected.save(dir.filePath(QStringLiteral("expected.png")));
            }
        } else {
            EXPECT_LE(d.mean, 2.0) << "frame " << k;
        }
    }
    // Frames differ from step to step (the caption and the bands at least).
    EXPECT_GT(movietools::compare(movietools::extractFrame(movie, 0, dir.path()),
                                  movietools::extractFrame(movie, 2, dir.path()))
                  .largest,
              0);
}

INSTANTIATE_TEST_SUITE_P(BothCompressors, SlideShowCompressorTest,
                         ::testing::Values(std::pair<int, const char *>{0, "rawvideo"},
                                           std::pair<int, const char *>{1, "mjpeg"}),
                         [](const auto &param) { return std::string(param.param.second); });

// With every caption part off, the caption is a one-pixel white square at the top left.
TEST_F(SlideShowExportTest, EmptyCaptionFillsOnePixel)
{
    openShow();
    SlideShowSettings &show = gSettings.SlideShow;
    show.HeaderStep = false;
    show.HeaderContour = false;
    const QColor fill(1, 2, 3);
    const QImage image = render(40, 30, fill);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(1, 0), fill);
    EXPECT_EQ(image.pixelColor(0, 1), fill);

    show.HeaderStep = true;
    const QImage captioned = render(40, 30, fill);
    EXPECT_NE(captioned.pixelColor(1, 1), fill);
}

TEST_F(SlideShowExportTest, RefusedExportsLeaveTheFilesAsTheyWere)
{
    openShow();
    const QByteArray resultBytes = testsupport::FileBytes(result);

    // No frame rate without an interval: refused before any dialog.
    gSettings.SlideShow.Interval = 0;
    {
        CompressorAnswer compression(0);
        click("miSlideExport");
        EXPECT_EQ(compression.seen, 0);
    }
    EXPECT_EQ(messages, QStringList{QStringLiteral("フレーム間隔が設定されていません。")});

    // The open result is never written over, even when chosen in the save dialog.
    gSettings.SlideShow.Interval = 500;
    messages.clear();
    {
        CompressorAnswer compression(0);
        SaveDialogAnswer save(result);
        click("miSlideExport");
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("AVIファイルを作成できません。")));
    EXPECT_EQ(testsupport::FileBytes(result), resultBytes);

    // Cancelling the compressor dialog or the save dialog shows no box.
    messages.clear();
    {
        CompressorAnswer compression(-1);
        click("miSlideExport");
    }
    {
        CompressorAnswer compression(0);
        SaveDialogAnswer save{QString()};
        click("miSlideExport");
        EXPECT_EQ(save.seen, 1);
    }
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(QFile::exists(movie));
    EXPECT_EQ(gResultModel.CurrentStep, 1);
}

// The compressor and quality chosen for an export that got a file name are in the settings
// file as the export ends, before any close; a choice whose save dialog was cancelled is
// not kept.
TEST_F(SlideShowExportTest, TheChosenCompressorIsStoredAsTheExportEnds)
{
    openShow();
    const auto stored = [](const QString &name) {
        clsRegEdit reg;
        int32_t type = 0;
        QVariant value;
        if (reg.CheckRegKey(HKEY_CURRENT_USER, kCompressorKey) && reg.OpenRegKey(HKEY_CURRENT_USER, kCompressorKey))
            reg.GetRegValue(name, type, value);
        return type == REG_DWORD ? value.toInt() : -1;
    };
    {
        CompressorAnswer compression(1, 90);
        SaveDialogAnswer save(movie);
        click("miSlideExport");
    }
    EXPECT_TRUE(QFile::exists(movie));
    EXPECT_EQ(uint32_t(stored(QStringLiteral("Target"))), avi::HandlerMotionJpeg);
    EXPECT_EQ(stored(QStringLiteral("Quality")), 9000);
    {
        CompressorAnswer compression(1, 40);
        SaveDialogAnswer save{QString()};
        click("miSlideExport");
    }
    EXPECT_EQ(stored(QStringLiteral("Quality")), 9000);
    EXPECT_TRUE(form->IsSlideShow());
}

// The frames are written under a modal window that names the frame count; cancelling it
// ends the export without a box, keeps the old movie and the view's step.
TEST_F(SlideShowExportTest, ProgressWindowIsModalAndCancels)
{
    openShow();
    {
        QFile old(movie);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old movie");
    }
    QString label;
    bool modal = false;
    {
        const testsupport::ProgressWatch watch(
            [&](QProgressDialog &progress) {
                label = progress.labelText();
                modal = QGuiApplication::modalWindow() == progress.windowHandle()
                        && progress.windowModality() == Qt::ApplicationModal;
                testsupport::ProgressWatch::Cancel(progress);
            },
            1);
        CompressorAnswer compression(0);
        SaveDialogAnswer save(movie);
        click("miSlideExport");
    }
    EXPECT_TRUE(modal);
    EXPECT_TRUE(label.endsWith(QStringLiteral(" / 3 フレームを出力"))) << label.toStdString();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(testsupport::FileBytes(movie), "old movie");
    EXPECT_EQ(gResultModel.CurrentStep, 1);
}

// A result cut short under the show: the movie stops at the first step it cannot read and
// names it; no movie is written, an earlier one stays, and the view keeps its step.
TEST_F(SlideShowExportTest, AStepCutOffTheFileEndsTheMovieWithoutWritingIt)
{
    openShow();
    ASSERT_TRUE(QFile::resize(result, gResultModel.Steps[2].FilePos + 20));
    const QString told = QStringLiteral("AVIファイルを作成できません。\r\n") + mdApplication::UnreadableStepMessage(2);
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier movie" : "no earlier movie");
        if (earlier)
            testsupport::WriteFileBytes(movie, "old movie");
        messages.clear();
        {
            CompressorAnswer compression(0);
            SaveDialogAnswer save(movie);
            click("miSlideExport");
        }
        EXPECT_EQ(messages, QStringList{told});
        EXPECT_EQ(testsupport::FileBytes(movie), earlier ? QByteArray("old movie") : QByteArray());
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.avi*")}, QDir::Files),
                  earlier ? QStringList{QStringLiteral("movie.avi")} : QStringList());
        EXPECT_EQ(gResultModel.CurrentStep, 1);
        EXPECT_EQ(tool("miDrawStep")->listIndex(), 1);
    }
}

} // namespace
