// The AVI writer read back by ffprobe and ffmpeg: codec, size, frame count and rate, key
// frames, decoded pixels; and every way a movie is refused or stopped.
#include "platform/avi/AviFile.h"

#include "MovieTools.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <functional>

using namespace avi;

namespace {

// Writes small movies through AviFile into a temporary folder, then judges them from outside: by
// the raw bytes, by ffprobe's report and by frames that ffmpeg decodes. The writer is driven in a
// fixed order: open, create the stream, optionally choose a compressor, set the format, write
// frames numbered from 0, close. writeMovie runs that whole order and stops at the first refusal,
// so the error left in the writer belongs to the step that failed. The failure tests also check
// the folder, because a refused or abandoned movie must leave neither a partial file nor a changed
// target.
constexpr int Width = 161; // odd: rows need padding to 4 bytes
constexpr int Height = 97;

StreamInfo videoStream(int32_t intervalMs)
{
    StreamInfo info;
    const auto rate = frameRateForInterval(intervalMs);
    // An interval without a rate becomes 0/0 here instead of failing in the helper, so the refusal
    // has to come from AviFile itself; the zero-interval test depends on this.
    info.dwScale = rate ? rate->dwScale : 0;
    info.dwRate = rate ? rate->dwRate : 0;
    info.dwQuality = 1000;
    info.szName = QStringLiteral("VIDEO #0");
    return info;
}

// Writes frames [0, count) and closes; false at the first refusal.
bool writeMovie(AviFile &avi, const QString &path, uint32_t handler, int32_t intervalMs,
                int count, int32_t quality = ICQUALITY_DEFAULT)
{
    CompressOptions options;
    options.fccHandler = handler;
    options.dwQuality = quality;
    // The order matters: the compressor is chosen before the format is set, and both must be done
    // before the first write. The format comes from frame 0, so later frames must have the same
    // size.
    if (!avi.open(path) || !avi.createStream(videoStream(intervalMs))
        || !avi.makeCompressedStream(options)
        || !avi.setFormat(frameFormat(movietools::testFrame(Width, Height, 0))))
        return false;
    for (int i = 0; i < count; ++i) {
        if (!avi.write(i, movietools::testFrame(Width, Height, i)))
            return false;
    }
    return avi.close();
}

// Reads a little-endian 32-bit number, as RIFF files store them. It goes from the highest byte
// down: bytes 10 08 00 00 (hex) give 0x810, which is 2064. The caller must make sure that four
// bytes exist at the offset.
uint32_t u32At(const QByteArray &b, qsizetype at)
{
    uint32_t v = 0;
    // The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended and filling the
    // upper bits of the result.
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uint8_t(b[at + i]);
    return v;
}

class AviFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_movie = m_dir.filePath(QStringLiteral("movie.avi"));
    }
    void requireTools()
    {
        if (!movietools::available())
            GTEST_SKIP() << "ffprobe/ffmpeg not installed (Debian package ffmpeg)";
    }
    // Lists whatever files are in the folder, so a leftover working file of the writer would show
    // up next to the movie.
    QStringList entries() const { return QDir(m_dir.path()).entryList(QDir::Files); }

    QTemporaryDir m_dir;
    QString m_movie;
};

} // namespace

TEST(AviFrameRate, IntervalsGiveExactScaleAndRate)
{
    struct Case
    {
        int32_t interval;
        uint32_t scale, rate;
    };
    // Frames per second are rate / scale, so 500 ms as 10/20 gives 2 and 7000 ms as 7/1 gives one
    // frame in seven seconds. 33 ms stays 33/1000 rather than being rounded to 30 frames per
    // second, and the largest interval must pass without overflow.
    const Case cases[] = {{500, 10, 20},  {1, 10, 10000}, {7000, 7, 1},   {300, 3, 10},
                          {30000, 30, 1}, {33, 33, 1000}, {20001, 20001, 1000},
                          {INT32_MAX, uint32_t(INT32_MAX), 1000}};
    for (const Case &c : cases) {
        const auto r = frameRateForInterval(c.interval);
        ASSERT_TRUE(r) << c.interval;
        EXPECT_EQ(r->dwScale, c.scale) << c.interval;
        EXPECT_EQ(r->dwRate, c.rate) << c.interval;
    }
    EXPECT_FALSE(frameRateForInterval(0));
    EXPECT_FALSE(frameRateForInterval(-40));
}

// Row length is rounded up to a multiple of 4: 161 pixels of 24 bits are 483 bytes and become 484,
// while three 32-bit pixels are 12 bytes and need no padding.
TEST(AviFrameRate, DibRowsArePaddedToFourBytes)
{
    EXPECT_EQ(dibRowBytes(101, 24), 304);
    EXPECT_EQ(dibRowBytes(161, 24), 484);
    EXPECT_EQ(dibRowBytes(1, 24), 4);
    EXPECT_EQ(dibRowBytes(3, 32), 12);
}

TEST_F(AviFileTest, FullFramesDecodeExactly)
{
    requireTools();
    AviFile avi;
    ASSERT_TRUE(writeMovie(avi, m_movie, HandlerFullFrames, 500, 4)) << avi.errorString().toStdString();
    EXPECT_EQ(avi.framesWritten(), 4);

    const QJsonObject info = movietools::probe(m_movie);
    const QJsonObject stream = info[QStringLiteral("streams")].toArray().at(0).toObject();
    EXPECT_EQ(stream[QStringLiteral("codec_name")].toString(), QStringLiteral("rawvideo"));
    EXPECT_EQ(stream[QStringLiteral("width")].toInt(), Width);
    EXPECT_EQ(stream[QStringLiteral("height")].toInt(), Height);
    // nb_frames is the count stored in the headers and nb_read_packets the count found by reading
    // the file; both must agree with what was written.
    EXPECT_EQ(stream[QStringLiteral("nb_frames")].toString(), QStringLiteral("4"));
    EXPECT_EQ(stream[QStringLiteral("nb_read_packets")].toString(), QStringLiteral("4"));
    EXPECT_EQ(stream[QStringLiteral("r_frame_rate")].toString(), QStringLiteral("2/1"));
    EXPECT_EQ(stream[QStringLiteral("tags")].toObject()[QStringLiteral("title")].toString(),
              QStringLiteral("VIDEO #0"));

    for (int n : {0, 3}) {
        const QImage decoded = movietools::extractFrame(m_movie, n, m_dir.path());
        ASSERT_FALSE(decoded.isNull()) << n;
        // Uncompressed frames must come back bit for bit, so even a difference of 1 in one channel
        // fails.
        EXPECT_EQ(movietools::compare(decoded, movietools::testFrame(Width, Height, n)).largest, 0) << n;
    }

    // RIFF size, frame data from a 2048-byte boundary, the first index entry.
    const QByteArray bytes = testsupport::FileBytes(m_movie);
    // The RIFF size leaves out the tag and the size field itself, which are 4 bytes each.
    EXPECT_EQ(u32At(bytes, 4), uint32_t(bytes.size() - 8));
    const qsizetype movi = bytes.indexOf("movi");
    EXPECT_EQ((movi + 4) % 2048, 0);
    // Searched from the end because the index follows the frame data. After its 8-byte chunk
    // header, an entry holds the chunk name, flags, offset and size, 4 bytes each, hence the
    // offsets 8, 12, 16 and 20.
    const qsizetype idx1 = bytes.lastIndexOf("idx1");
    EXPECT_EQ(bytes.mid(idx1 + 8, 4), QByteArray("00db"));
    EXPECT_EQ(u32At(bytes, idx1 + 12), AVIIF_KEYFRAME);
    EXPECT_EQ(u32At(bytes, idx1 + 20), uint32_t(dibRowBytes(Width, 24) * Height));
    // Index offsets count from the "movi" tag, not from the start of the file, so adding the two
    // must land on the first frame's chunk.
    EXPECT_EQ(bytes.mid(movi + u32At(bytes, idx1 + 16), 4), QByteArray("00db"));
}

TEST_F(AviFileTest, MotionJpegDecodesCloseToSource)
{
    requireTools();
    AviFile avi;
    ASSERT_TRUE(writeMovie(avi, m_movie, HandlerMotionJpeg, 500, 3, 9000)) << avi.errorString().toStdString();

    const QJsonObject info = movietools::probe(m_movie);
    const QJsonObject stream = info[QStringLiteral("streams")].toArray().at(0).toObject();
    EXPECT_EQ(stream[QStringLiteral("codec_name")].toString(), QStringLiteral("mjpeg"));
    EXPECT_EQ(stream[QStringLiteral("codec_tag_string")].toString(), QStringLiteral("MJPG"));
    EXPECT_EQ(stream[QStringLiteral("width")].toInt(), Width);
    EXPECT_EQ(stream[QStringLiteral("height")].toInt(), Height);
    EXPECT_EQ(stream[QStringLiteral("nb_read_packets")].toString(), QStringLiteral("3"));

    for (int n : {0, 2}) {
        const QImage decoded = movietools::extractFrame(m_movie, n, m_dir.path());
        ASSERT_FALSE(decoded.isNull()) << n;
        const auto d = movietools::compare(decoded, movietools::testFrame(Width, Height, n));
        // JPEG is lossy, so the frame is only required to be close on average. The limit is on the
        // mean because single pixels at the band edges can differ much more.
        EXPECT_LT(d.mean, 4.0) << n;
        // Bands in their place: dark at the top, light at the left.
        EXPECT_LT(qRed(decoded.pixel(80, 4)), 60) << n;
        // In a vertically flipped picture this pixel would come from row 6, inside the dark band,
        // and read about 20 instead of 235.
        EXPECT_GT(qRed(decoded.pixel(4, 90)), 200) << n;
    }
}

TEST_F(AviFileTest, EveryPacketIsKeyFrameAndDecodesCleanly)
{
    requireTools();
    for (uint32_t handler : {HandlerFullFrames, HandlerMotionJpeg}) {
        AviFile avi;
        // Both rounds use the same path, so the second movie also replaces a finished one.
        ASSERT_TRUE(writeMovie(avi, m_movie, handler, 200, 5));
        const movietools::Playback movieSeen = movietools::play(m_movie);
        EXPECT_EQ(movieSeen.packets, 5);
        EXPECT_TRUE(movieSeen.allKeyFrames);
        EXPECT_EQ(movieSeen.decodeExitCode, 0);
        EXPECT_TRUE(movieSeen.decodeErrors.isEmpty()) << movieSeen.decodeErrors.toStdString();
    }
}

TEST_F(AviFileTest, LongIntervalIsExact)
{
    requireTools();
    AviFile avi;
    ASSERT_TRUE(writeMovie(avi, m_movie, HandlerFullFrames, 7000, 3));
    const QJsonObject stream =
        movietools::probe(m_movie)[QStringLiteral("streams")].toArray().at(0).toObject();
    EXPECT_EQ(stream[QStringLiteral("r_frame_rate")].toString(), QStringLiteral("1/7"));
    // Three frames of 7 seconds each; the last frame counts with its full interval.
    EXPECT_EQ(stream[QStringLiteral("duration")].toString().toDouble(), 21.0);
    const QByteArray bytes = testsupport::FileBytes(m_movie);
    // Offset 32 is the first field of the main header: 12 bytes of RIFF header, 12 of list header
    // and 8 of chunk header come before it.
    EXPECT_EQ(u32At(bytes, 32), 7000000u); // dwMicroSecPerFrame
}

TEST_F(AviFileTest, HigherQualityGivesLargerJpegFrames)
{
    AviFile low;
    ASSERT_TRUE(writeMovie(low, m_movie, HandlerMotionJpeg, 500, 2, 500));
    // The size must be taken now, since the second movie overwrites the first.
    const auto lowSize = testsupport::FileBytes(m_movie).size();
    AviFile high;
    ASSERT_TRUE(writeMovie(high, m_movie, HandlerMotionJpeg, 500, 2, 10000));
    EXPECT_GT(testsupport::FileBytes(m_movie).size(), lowSize + 2000);
}

TEST_F(AviFileTest, ZeroIntervalIsRefusedAndNothingIsLeft)
{
    AviFile avi;
    EXPECT_FALSE(writeMovie(avi, m_movie, HandlerFullFrames, 0, 1));
    EXPECT_EQ(avi.error(), AviError::Rate);
    EXPECT_FALSE(avi.errorString().isEmpty());
    // Closing after a failure must fail too and must not replace the reported error with one of
    // its own.
    EXPECT_FALSE(avi.close());
    EXPECT_EQ(avi.error(), AviError::Rate);
    EXPECT_TRUE(entries().isEmpty()) << entries().join(u' ').toStdString();
}

TEST_F(AviFileTest, SizeLimitStopsBeforeTheFileBreaksAndKeepsTheTarget)
{
    QFile old(m_movie);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old movie");
    old.close();

    // A chunk is an 8-byte header plus the pixels: 484 * 97 = 46948, so 46956 bytes. Headers of
    // 2048, two chunks, the 8-byte index header and two 16-byte entries make 96000. The limit of
    // 96100 leaves 100 bytes, far too few for a third frame.
    const int64_t frameChunk = 8 + dibRowBytes(Width, 24) * Height;
    // Room for the headers, two frames and their index, not a third frame.
    AviFile avi(2048 + 2 * frameChunk + 8 + 2 * 16 + 100);
    EXPECT_FALSE(writeMovie(avi, m_movie, HandlerFullFrames, 500, 3));
    EXPECT_EQ(avi.error(), AviError::SizeLimit);
    // The refused frame is not counted, and the movie cannot be closed with just the two that
    // fitted.
    EXPECT_EQ(avi.framesWritten(), 2);
    EXPECT_FALSE(avi.close());
    EXPECT_EQ(testsupport::FileBytes(m_movie), QByteArray("old movie"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("movie.avi")});

    // Exactly 96000 bytes: a movie that reaches the limit without passing it is accepted, which
    // shows that room for the index is reckoned to the byte.
    AviFile fits(2048 + 2 * frameChunk + 8 + 2 * 16);
    EXPECT_TRUE(writeMovie(fits, m_movie, HandlerFullFrames, 500, 2)) << fits.errorString().toStdString();
    EXPECT_EQ(testsupport::FileBytes(m_movie).size(), 2048 + 2 * frameChunk + 8 + 2 * 16);
}

TEST_F(AviFileTest, FullDiskFailsTheCloseAndKeepsTheTarget)
{
    QFile old(m_movie);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old movie");
    old.close();

    // The complete file is 96000 bytes, so the limit of 95990 is reached only near the very end of
    // the index.
    const int64_t complete = 2048 + 2 * (8 + dibRowBytes(Width, 24) * Height) + 8 + 2 * 16;
    {
        // The disk fills within the last bytes, which stay buffered until the close.
        const FileSizeLimit limit(complete - 10);
        // Declared after the limit and therefore destroyed before it is lifted, so the writer also
        // cleans up while the disk is still full.
        AviFile avi;
        EXPECT_FALSE(writeMovie(avi, m_movie, HandlerFullFrames, 500, 2));
        EXPECT_EQ(avi.error(), AviError::Write);
    }
    EXPECT_EQ(testsupport::FileBytes(m_movie), QByteArray("old movie"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("movie.avi")});
}

TEST_F(AviFileTest, TargetIsReplacedOnlyWhenClosed)
{
    QFile old(m_movie);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old movie");
    old.close();
    {
        // No compressor is chosen here; the stream then takes frames as soon as the format is set.
        // The writer goes out of scope without a close, which must discard the movie and its
        // working file.
        AviFile abandoned;
        ASSERT_TRUE(abandoned.open(m_movie));
        ASSERT_TRUE(abandoned.createStream(videoStream(500)));
        ASSERT_TRUE(abandoned.setFormat(frameFormat(movietools::testFrame(Width, Height, 0))));
        ASSERT_TRUE(abandoned.write(0, movietools::testFrame(Width, Height, 0)));
        EXPECT_EQ(testsupport::FileBytes(m_movie), QByteArray("old movie"));
    }
    EXPECT_EQ(testsupport::FileBytes(m_movie), QByteArray("old movie"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("movie.avi")});

    AviFile avi;
    ASSERT_TRUE(writeMovie(avi, m_movie, HandlerFullFrames, 500, 1));
    EXPECT_TRUE(testsupport::FileBytes(m_movie).startsWith("RIFF"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("movie.avi")});
}

TEST_F(AviFileTest, RefusalsAreReported)
{
    const QImage frame = movietools::testFrame(Width, Height, 0);
    // Starts from a valid format and changes one field, so the refusal can only be due to the bit
    // depth.
    BitmapInfoHeader eightBit = frameFormat(frame);
    eightBit.biBitCount = 8;
    CompressOptions unknown;
    unknown.fccHandler = fourcc("XVID");

    // The steps must end in false, with the last call made being the one refused; the text names
    // the case when a check fails.
    struct Case
    {
        const char *what;
        std::function<bool(AviFile &)> steps;
        AviError expected;
    };
    // Brings a writer to the point where frame 0 is the next thing it accepts, so the frame cases
    // fail on the frame alone.
    const auto ready = [&](AviFile &a) {
        return a.open(m_movie) && a.createStream(videoStream(500)) && a.setFormat(frameFormat(frame));
    };
    const Case cases[] = {
        {"folder missing", [&](AviFile &a) { return a.open(m_dir.filePath(QStringLiteral("no/such.avi"))); },
         AviError::Open},
        {"stream before open", [&](AviFile &a) { return a.createStream(videoStream(500)); }, AviError::State},
        {"unknown compressor",
         [&](AviFile &a) { return a.open(m_movie) && a.createStream(videoStream(500)) && a.makeCompressedStream(unknown); },
         AviError::Compressor},
        {"8-bit format",
         [&](AviFile &a) { return a.open(m_movie) && a.createStream(videoStream(500)) && a.setFormat(eightBit); },
         AviError::Format},
        {"frame before format",
         [&](AviFile &a) { return a.open(m_movie) && a.createStream(videoStream(500)) && a.write(0, frame); },
         AviError::State},
        {"frame of another size", [&](AviFile &a) { return ready(a) && a.write(0, frame.copy(0, 0, 160, 97)); },
         AviError::Frame},
        {"frame out of order", [&](AviFile &a) { return ready(a) && a.write(1, frame); }, AviError::Frame},
        {"empty frame", [&](AviFile &a) { return ready(a) && a.write(0, QImage()); }, AviError::Frame},
        {"close before format", [&](AviFile &a) { return a.open(m_movie) && a.close(); }, AviError::State},
    };
    for (const Case &c : cases) {
        // Each case needs a fresh writer, because the first failure sticks to the object.
        AviFile avi;
        EXPECT_FALSE(c.steps(avi)) << c.what;
        EXPECT_EQ(avi.error(), c.expected) << c.what;
        EXPECT_FALSE(avi.errorString().isEmpty()) << c.what;
        EXPECT_FALSE(avi.close()) << c.what;
        EXPECT_EQ(avi.error(), c.expected) << c.what; // the first failure stays reported
    }
    // The cases share one target path, and none of them may have created it or left a working file
    // behind.
    EXPECT_TRUE(entries().isEmpty()) << entries().join(u' ').toStdString();
}
