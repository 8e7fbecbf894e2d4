// clsAviWriter: movies painted frame by frame, read back with ffprobe and ffmpeg; the
// compressor choice in the registry; files that must survive a failed export.
#include "mainwindow/clsAviWriter.h"

#include "core/clsRegEdit.h"
#include "platform/avi/AviFile.h"
#include "platform/avi/AviTypes.h"
#include "platform/gdi/GdiObject.h"
#include "tests/mainwindow/MovieDialogs.h"
#include "tests/platform/avi/MovieTools.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ShiftJisWorkingFolder.h"
#include "tests/support/WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The width matters to the byte counts below: 101 pixels of 3 bytes make 303 bytes a row, padded
// to 304, so 60 rows take 18240 bytes.
constexpr int FrameWidth = 101; // odd: DIB rows are padded
constexpr int FrameHeight = 60;

// The colour of frame n's background (GDI order), distinct for every frame.
gdi::COLORREF frameColour(int n)
{
    // The factors must keep every channel non-negative before the remainder is taken. Green does
    // so up to frame 9, where 200 - 450 + 256 gives 6; frame 10 would give -44. Frame 0 is (40,
    // 200, 90) and frame 2 is (180, 100, 150).
    return gdi::RGB((40 + n * 70) % 256, (200 - n * 50 + 256) % 256, (90 + n * 30) % 256);
}

QColor toQColor(gdi::COLORREF c)
{
    // A COLORREF keeps red in its lowest byte and blue in its third, so the channels are taken out
    // one by one.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The areas each frame paints: the background, a dark band over the top rows and a
// light band down the left columns, so flipped rows or skewed strides show. The bands
// follow JPEG's 16-pixel blocks so that their colours keep apart.
struct Area
{
    // Right and Bottom lie just outside the area, as the loops in expectedFrame and the fill in
    // makeWriter both take them.
    gdi::RECT rect;
    gdi::COLORREF colour;
};
// Both the painted frames and the expected image come from this list, so a change here moves both
// sides of the comparison together. Order counts: the bands are painted over the background, which
// comes first.
std::vector<Area> frameAreas(int n)
{
    return {{{0, 0, FrameWidth, FrameHeight}, frameColour(n)},
            {{0, 0, FrameWidth, 16}, gdi::RGB(20, 20, 20)},
            {{0, 16, 16, FrameHeight}, gdi::RGB(235, 235, 235)}};
}

QImage expectedFrame(int n)
{
    QImage image(FrameWidth, FrameHeight, QImage::Format_RGB888);
    // Painting in list order lets the bands cover the background, just as the fills do in the
    // RenderScene slot.
    for (const Area &a : frameAreas(n)) {
        for (int y = a.rect.Top; y < a.rect.Bottom; ++y)
            for (int x = a.rect.Left; x < a.rect.Right; ++x)
                image.setPixelColor(x, y, toQColor(a.colour));
    }
    return image;
}

// Gives each test its own folder and a writer whose painting is recorded. The slot made by
// makeWriter appends to rendered and areas for every writer of the test, so both lists grow over
// successive exports and are empty only until the first frame is painted.
class MovieWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        movie = dir.filePath(QStringLiteral("movie.avi"));
    }

    // A writer of frameCount frames, each painted by paintFrame.
    std::unique_ptr<clsAviWriter> makeWriter(int32_t frameCount, int32_t interval = 500)
    {
        auto writer = std::make_unique<clsAviWriter>();
        // EXPECT is used because ASSERT needs a function that returns void, and this one returns
        // the writer.
        EXPECT_TRUE(writer->Initialize(nullptr, FrameWidth, FrameHeight));
        writer->setFrameCount(frameCount);
        writer->setInterval(interval);
        // The slot captures the fixture and uses its lists, so a writer must not outlive the test
        // that made it.
        QObject::connect(writer.get(), &clsAviWriter::RenderScene,
                         [this](int32_t nStep, drawlib::PaintTarget &cDoc) {
                             rendered.push_back(nStep);
                             // Packs the size of the paint area into one number: 101 by 60 becomes
                             // 101060.
                             areas.push_back(cDoc.Area().Right() * 1000 + cDoc.Area().Bottom());
                             for (const Area &a : frameAreas(nStep))
                                 cDoc.hDC().FillRect(a.rect, gdi::CreateSolidBrush(a.colour));
                         });
        return writer;
    }

    bool exportWith(clsAviWriter &writer, int compressor, const QString &fileName)
    {
        // The answer has to stay in scope until Export returns, because the compressor dialog
        // opens during that call.
        CompressorAnswer answer(compressor);
        return writer.Export(fileName);
    }

    QStringList folderEntries() const
    {
        // Hidden files are listed too, so a temporary file left behind by a failed export shows up
        // in the comparison.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir dir;
    QString movie;
    std::vector<int32_t> rendered;
    std::vector<int32_t> areas;
};

// The parameter pairs the compressor index given to the dialog with the codec name that ffprobe
// reports for the resulting movie.
class MovieCompressorTest : public MovieWriterTest,
                            public ::testing::WithParamInterface<std::pair<int, const char *>>
{
};

TEST_P(MovieCompressorTest, WritesEveryFrameAsPaintedAndPlayable)
{
    if (!movietools::available())
        GTEST_SKIP() << "ffprobe/ffmpeg not installed";
    const auto [compressor, codec] = GetParam();
    constexpr int Frames = 4;
    auto writer = makeWriter(Frames, 500);
    ASSERT_TRUE(exportWith(*writer, compressor, movie)) << writer->ErrorMessage().toStdString();
    EXPECT_EQ(writer->ErrorMessage(), QStringLiteral("AVIファイルを作成しました。\r\nmovie.avi"));
    EXPECT_EQ(rendered, (std::vector<int32_t>{0, 1, 2, 3}));
    // Every one of the four frames must offer the full paint area, so the list is 101060 four
    // times.
    EXPECT_EQ(areas, std::vector<int32_t>(Frames, FrameWidth * 1000 + FrameHeight));

    const movietools::Playback movieSeen = movietools::play(movie);
    EXPECT_EQ(movieSeen.codec, QString::fromLatin1(codec));
    EXPECT_EQ(movieSeen.width, FrameWidth);
    EXPECT_EQ(movieSeen.height, FrameHeight);
    // An interval of 500 ms means 1000 / 500, or two frames a second.
    EXPECT_EQ(movieSeen.frameRate, QStringLiteral("2/1"));
    EXPECT_EQ(movieSeen.packets, Frames);
    EXPECT_TRUE(movieSeen.allKeyFrames);
    EXPECT_EQ(movieSeen.decodeExitCode, 0);
    EXPECT_TRUE(movieSeen.decodeErrors.isEmpty()) << movieSeen.decodeErrors.toStdString();

    // Checking a later frame as well as the first shows that the frames differ and keep their
    // order: the background is (40, 200, 90) in frame 0 and (180, 100, 150) in frame 2.
    for (int n : {0, 2}) {
        const QImage frame = movietools::extractFrame(movie, n, dir.path());
        ASSERT_FALSE(frame.isNull());
        const QImage expected = expectedFrame(n);
        const auto d = movietools::compare(frame, expected);
        // Uncompressed frames must match in every pixel, so the tolerances below apply to JPEG
        // alone.
        if (compressor == 0) {
            EXPECT_EQ(d.largest, 0) << "frame " << n;
            continue;
        }
        // JPEG blurs the edges between areas; inside them the colours hold.
        EXPECT_LE(d.mean, 3.0) << "frame " << n;
        // One point for each area: background, top band and left band. The band points sit in the
        // middle of their 16 pixels, away from the blurred edges. In frame 2 the background's red
        // is 180, so 170 to 190 passes.
        for (const QPoint p : {QPoint(60, 40), QPoint(50, 8), QPoint(8, 40)}) {
            const QColor got = frame.pixelColor(p);
            const QColor want = expected.pixelColor(p);
            EXPECT_NEAR(got.red(), want.red(), 10) << "frame " << n;
            EXPECT_NEAR(got.green(), want.green(), 10) << "frame " << n;
            EXPECT_NEAR(got.blue(), want.blue(), 10) << "frame " << n;
        }
    }
}

// The last argument names the cases after their codec; GoogleTest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(BothCompressors, MovieCompressorTest,
                         ::testing::Values(std::pair<int, const char *>{0, "rawvideo"},
                                           std::pair<int, const char *>{1, "mjpeg"}),
                         [](const auto &param) { return std::string(param.param.second); });

TEST_F(MovieWriterTest, FrameRateIsExactForAnyInterval)
{
    if (!movietools::available())
        GTEST_SKIP() << "ffprobe/ffmpeg not installed";
    // The rate is 1000 / interval in lowest terms: 3000 ms gives 1/3, while 7 ms stays 1000/7,
    // which a rounded whole number of frames a second could not express.
    const struct
    {
        int32_t interval;
        const char *rate;
    } cases[] = {{500, "2/1"}, {3000, "1/3"}, {7, "1000/7"}, {60000, "1/60"}};
    for (const auto &c : cases) {
        // Each round has a fresh writer but the same file name, so from the second round on the
        // export replaces an existing movie.
        auto writer = makeWriter(2, c.interval);
        ASSERT_TRUE(exportWith(*writer, 0, movie)) << c.interval;
        const QJsonObject stream =
            movietools::probe(movie)[QStringLiteral("streams")].toArray().at(0).toObject();
        EXPECT_EQ(stream[QStringLiteral("r_frame_rate")].toString(), QString::fromLatin1(c.rate))
            << c.interval;
    }
}

TEST_F(MovieWriterTest, RefusesAnExportThatCannotBeWritten)
{
    // Stands by to cancel the compressor dialog should it open; its count is checked after all the
    // refusals.
    const CompressorAnswer unexpected(-1);
    // This writer has a frame count and an interval but no Initialize call, so the missing buffer
    // is the only reason left to refuse.
    clsAviWriter uninitialised;
    uninitialised.setFrameCount(3);
    uninitialised.setInterval(500);
    EXPECT_FALSE(uninitialised.Export(movie));
    EXPECT_EQ(uninitialised.ErrorMessage(), QStringLiteral("バッファが初期化されていません。"));

    const struct
    {
        int32_t frames;
        int32_t interval;
        const char *message;
    } cases[] = {{0, 500, "フレーム数が設定されていません。"},
                 {3, 0, "フレーム間隔が設定されていません。"},
                 {3, -40, "フレーム間隔が設定されていません。"}};
    // Each case spoils one setting of an otherwise complete writer, so the message can be tied to
    // that setting. Zero and negative intervals share one message.
    for (const auto &c : cases) {
        auto writer = makeWriter(c.frames, c.interval);
        EXPECT_FALSE(writer->Export(movie));
        EXPECT_EQ(writer->ErrorMessage(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(unexpected.seen, 0); // refused before the compressor dialog
    // The lists are shared by all the writers above, so one check shows that none of them asked
    // for a frame.
    EXPECT_TRUE(rendered.empty());
    EXPECT_TRUE(folderEntries().isEmpty());

    clsAviWriter empty;
    // A width of zero is refused even with a valid height, and leaves the writer invalid.
    EXPECT_FALSE(empty.Initialize(nullptr, 0, 10));
    EXPECT_FALSE(empty.IsValid());
}

TEST_F(MovieWriterTest, CompressorChoiceSurvivesTheWriter)
{
    {
        // The writer lives only in this block, so the registry is read after it has been
        // destroyed.
        auto writer = makeWriter(1);
        // The second argument is the quality in percent. The registry holds it times 100, so 40 is
        // read back as 4000 below.
        CompressorAnswer answer(1, 40);
        ASSERT_TRUE(writer->Export(movie));
        EXPECT_EQ(answer.shownCompressor, 0); // nothing stored yet: full frames
    }
    clsRegEdit reg;
    ASSERT_TRUE(reg.OpenRegKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Project Quarn\\AVI Compressor")));
    int32_t type = 0;
    QVariant value;
    ASSERT_TRUE(reg.GetRegValue(QStringLiteral("Target"), type, value));
    EXPECT_EQ(type, REG_DWORD);
    // The value comes back as a signed int, so it is cast before the comparison with the unsigned
    // handler code.
    EXPECT_EQ(uint32_t(value.toInt()), avi::HandlerMotionJpeg);
    ASSERT_TRUE(reg.GetRegValue(QStringLiteral("Quality"), type, value));
    EXPECT_EQ(value.toInt(), 4000);
    // Names are matched in any case; other values are ignored.
    reg.SetRegValue(QStringLiteral("QUALITY"), REG_DWORD, 2500);
    // An unrelated value in the same key must not disturb what the next writer reads.
    reg.SetRegValue(QStringLiteral("Other"), REG_DWORD, 7);
    reg.CloseRegKey();

    // The movie of the first export is kept as bytes, to prove that cancelling the dialog leaves
    // it untouched.
    const QByteArray before = testsupport::FileBytes(movie);
    auto writer = makeWriter(1);
    CompressorAnswer answer(-1); // cancel
    EXPECT_FALSE(writer->Export(movie));
    EXPECT_EQ(answer.seen, 1);
    EXPECT_EQ(answer.shownCompressor, 1);
    // The 2500 written under the upper-case name comes back as 25 percent.
    EXPECT_EQ(answer.shownQuality, 25);
    // Cancelling is no error: Export returns false, but there is no message to show.
    EXPECT_TRUE(writer->ErrorMessage().isEmpty());
    EXPECT_EQ(testsupport::FileBytes(movie), before);

    // A writer that chose nothing keeps the choice another instance stored meanwhile.
    ASSERT_TRUE(reg.OpenRegKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Project Quarn\\AVI Compressor")));
    // The living writer has read 2500, so the stored value now differs from its own.
    reg.SetRegValue(QStringLiteral("Quality"), REG_DWORD, 3000);
    reg.CloseRegKey();
    // Destroying the writer before the key is read again matters: had it stored its own quality on
    // the way out, 2500 would be found instead of 3000.
    writer.reset();
    ASSERT_TRUE(reg.OpenRegKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Project Quarn\\AVI Compressor")));
    ASSERT_TRUE(reg.GetRegValue(QStringLiteral("Quality"), type, value));
    EXPECT_EQ(value.toInt(), 3000);
}

TEST_F(MovieWriterTest, AsksForANameOnlyWhenTheFileDoesNotExist)
{
    auto writer = makeWriter(2);
    int asked = 0;
    QString offered;
    // The slot may change the name and cancel through its two reference arguments. It records the
    // name it was offered before replacing it.
    QObject::connect(writer.get(), &clsAviWriter::GetFileName,
                     [&](QString &strFileName, bool &Cancel) {
                         ++asked;
                         offered = strFileName;
                         // The name is replaced even when the user cancels, so the first export
                         // also shows that a cancelled answer's name is not used.
                         Cancel = asked == 1; // the first time the user cancels
                         strFileName = movie;
                     });
    const QString missing = dir.filePath(QStringLiteral("none.avi"));
    EXPECT_FALSE(exportWith(*writer, 0, missing));
    EXPECT_TRUE(writer->ErrorMessage().isEmpty());
    EXPECT_TRUE(folderEntries().isEmpty());

    EXPECT_TRUE(exportWith(*writer, 0, missing));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(offered, missing);
    // The movie goes to the name the slot returned, and nothing is created under the name first
    // asked for.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("movie.avi")});

    // An existing file is replaced without asking, once the new movie is complete.
    testsupport::WriteFileBytes(movie, "old");
    EXPECT_TRUE(exportWith(*writer, 0, movie));
    EXPECT_EQ(asked, 2);
    // An AVI file begins with the letters RIFF, so this tells a new movie from the old bytes.
    EXPECT_TRUE(testsupport::FileBytes(movie).startsWith("RIFF"));
}

TEST_F(MovieWriterTest, NeverWritesOverTheOpenResult)
{
    const QString result = dir.filePath(QStringLiteral("model.step.qvd"));
    testsupport::WriteFileBytes(result, "result bytes");
    const QString link = dir.filePath(QStringLiteral("link.avi"));
    // The link has another name but leads to the result, so comparing names alone would not
    // protect the file.
    ASSERT_TRUE(QFile::link(result, link));

    auto writer = makeWriter(2);
    writer->setProtectedFile(result);
    // Answers the question for new.avi, which does not exist, with the result's own name. The name
    // must therefore be checked again after the dialog.
    QObject::connect(writer.get(), &clsAviWriter::GetFileName,
                     [&](QString &strFileName, bool &) { strFileName = result; });
    // Three ways to the same file: its own name, a link to it, and a name chosen in the dialog.
    for (const QString &target : {result, link, dir.filePath(QStringLiteral("new.avi"))}) {
        EXPECT_FALSE(exportWith(*writer, 0, target)) << target.toStdString();
        EXPECT_TRUE(writer->ErrorMessage().startsWith(QStringLiteral("AVIファイルを作成できません。")));
        EXPECT_EQ(testsupport::FileBytes(result), "result bytes");
    }
    // The refusal comes before any frame is painted.
    EXPECT_TRUE(rendered.empty());
}

// The open result, named relatively in a working folder whose name is no UTF-8, is told by
// its bytes: the file of the decoded name in another folder is not the result, and may
// take the movie.
TEST_F(MovieWriterTest, AResultNamedInAFolderThatIsNoUtf8IsToldFromItsDecodedTwin)
{
    // The folder must be entered before the relative name is used, since that name is resolved
    // against it.
    const ShiftJisWorkingFolder folder(dir.path());
    ASSERT_TRUE(folder.entered());
    const QString result = QStringLiteral("r.qvd");
    testsupport::WriteFileBytes(result, "result bytes");
    const QString twin = folder.twin(result);
    testsupport::WriteFileBytes(twin, "twin bytes");

    auto writer = makeWriter(2);
    writer->setProtectedFile(result);
    // The two exports differ only in their target: the result must be refused, and its twin
    // accepted with the same protected file set.
    EXPECT_FALSE(exportWith(*writer, 0, result));
    EXPECT_TRUE(exportWith(*writer, 0, twin)) << writer->ErrorMessage().toStdString();
    EXPECT_EQ(testsupport::FileBytes(result), "result bytes");
    EXPECT_TRUE(testsupport::FileBytes(twin).startsWith("RIFF"));
}

// With the working folder gone a relative name has no absolute one: it is the open result
// only when it is the very name the result was opened by. Any other name is refused only
// because its folder is gone.
TEST_F(MovieWriterTest, InAWorkingFolderThatIsGoneOnlyTheResultsOwnNameIsTheResult)
{
    const QByteArray gone = QFile::encodeName(dir.filePath(QStringLiteral("gone")));
    ASSERT_EQ(::mkdir(gone.constData(), 0700), 0);
    // The process enters the folder first and removes it afterwards; the empty directory can go
    // while it is still the working folder.
    const WorkingFolder inside(gone);
    ASSERT_TRUE(inside.entered());
    ASSERT_EQ(::rmdir(gone.constData()), 0);

    auto writer = makeWriter(2);
    writer->setProtectedFile(QStringLiteral("r.qvd"));
    EXPECT_FALSE(exportWith(*writer, 0, QStringLiteral("r.qvd")));
    // The second line of the message shows that the name was recognised as the open result. The
    // other name below gets the first line alone.
    EXPECT_EQ(writer->ErrorMessage(), QStringLiteral("AVIファイルを作成できません。\r\n開いている結果ファイルには書き込めません。"));
    EXPECT_FALSE(exportWith(*writer, 0, QStringLiteral("movie.avi")));
    EXPECT_EQ(writer->ErrorMessage(), QStringLiteral("AVIファイルを作成できません。"));
}

TEST_F(MovieWriterTest, FailedOrCancelledExportKeepsTheOldFile)
{
    testsupport::WriteFileBytes(movie, "old movie");
    // Full frames of 101 × 60 take 18 KB each: the fourth frame passes 64 KiB.
    auto writer = makeWriter(10);
    // With 18240 bytes a frame, three frames take 54720 bytes and a fourth makes 72960, past the
    // limit of 65536.
    writer->setMaxFileSize(64 * 1024);
    EXPECT_FALSE(exportWith(*writer, 0, movie));
    EXPECT_EQ(writer->ErrorMessage(), QStringLiteral("AVIファイルへ書き込むことができません。"));
    EXPECT_EQ(testsupport::FileBytes(movie), "old movie");
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("movie.avi")});

    std::vector<int32_t> progress;
    // The same writer is used again, so the limit is lifted first; otherwise the size could end
    // the export instead of the cancel.
    writer->setMaxFileSize(avi::AviFile::MaxFileSize);
    writer->setProgress([&](int32_t written) {
        progress.push_back(written);
        // Returning false cancels. It does so at the second of ten frames, so progress is reported
        // for 1 and 2 and no more.
        return written < 2;
    });
    EXPECT_FALSE(exportWith(*writer, 0, movie));
    EXPECT_EQ(progress, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(writer->ErrorMessage().isEmpty());
    EXPECT_EQ(testsupport::FileBytes(movie), "old movie");
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("movie.avi")});
}

// A program that ends in the middle of an export drops its movie on the spot: from then on
// the writer holds no file in the folder (named or not) and writes none.
TEST_F(MovieWriterTest, DiscardedExportHoldsAndWritesNoFile)
{
    testsupport::WriteFileBytes(movie, "old movie");
    // Descriptor links show resolved paths, so the folder must be canonical to match. The closing
    // slash keeps out folders whose names merely begin the same way.
    const QString folder = QDir(dir.path()).canonicalPath() + u'/';
    const auto filesHeld = [&folder] {
        int held = 0;
        const QDir descriptors(QStringLiteral("/proc/self/fd"));
        // System entries are included because links whose target has no name in the file system
        // count as broken and would be left out otherwise.
        for (const QFileInfo &fd : descriptors.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            held += fd.symLinkTarget().startsWith(folder);
        return held;
    };
    auto writer = makeWriter(5);
    std::vector<int> held;
    writer->setProgress([&](int32_t written) {
        // Descriptors are counted before and after the possible discard. The first call adds 1, 1
        // and the second adds 1, 0, so the file is closed within DiscardExport itself.
        held.push_back(filesHeld());
        if (written == 2)
            writer->DiscardExport();
        held.push_back(filesHeld());
        // Progress still says to go on, so it is the discard and not a cancel that ends the
        // export.
        return true;
    });
    EXPECT_FALSE(exportWith(*writer, 1, movie));
    EXPECT_EQ(held, (std::vector<int>{1, 1, 1, 0}));
    // Painting stops after frame 2 though five frames were asked for.
    EXPECT_EQ(rendered, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(testsupport::FileBytes(movie), "old movie");
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("movie.avi")});
}

} // namespace
