// Records and codes of the movie writer, named after the Video for Windows fields they
// stand for: four-character codes, the stream header, the frame format, the compressor
// choice and the compression options.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>

namespace avi {

// A four-character code as a little-endian 32-bit number ('MJPG' = 0x47504A4D).
constexpr uint32_t fourcc(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8
           | uint32_t(uint8_t(code[2])) << 16 | uint32_t(uint8_t(code[3])) << 24;
}

inline constexpr uint32_t StreamTypeVideo = fourcc("vids");     // streamtypeVIDEO
inline constexpr uint32_t CompressorTypeVideo = fourcc("vidc"); // ICTYPE_VIDEO
inline constexpr uint32_t HandlerFullFrames = fourcc("DIB ");   // uncompressed frames
inline constexpr uint32_t HandlerMotionJpeg = fourcc("MJPG");

inline constexpr uint32_t BI_RGB = 0;
inline constexpr uint32_t AVIIF_KEYFRAME = 0x10;
inline constexpr uint32_t AVICOMPRESSF_DATARATE = 2;
inline constexpr uint32_t AVICOMPRESSF_KEYFRAMES = 4;
inline constexpr uint32_t ICMF_CHOOSE_KEYFRAME = 1;
inline constexpr uint32_t ICMF_CHOOSE_DATARATE = 2;
inline constexpr uint32_t ICMF_COMPVARS_VALID = 1;
// Quality value meaning "the compressor's default".
inline constexpr int32_t ICQUALITY_DEFAULT = -1;

// The stream header given when the stream is created (AVISTREAMINFO, the fields in use;
// the frame rectangle is taken from the frame format, the handler from the compressor).
struct StreamInfo
{
    uint32_t fccType = StreamTypeVideo;
    uint32_t fccHandler = 0;
    uint32_t dwScale = 0; // frames per second = dwRate / dwScale
    uint32_t dwRate = 0;
    uint32_t dwLength = 0; // replaced by the number of frames written
    uint32_t dwQuality = 0;
    QString szName; // at most 63 ANSI bytes are kept
};

// Scale and rate for one frame every intervalMs milliseconds, exact for any interval:
// (10, 10000 / interval) when that division leaves no remainder, otherwise the reduced
// fraction (interval, 1000). Nullopt when intervalMs < 1 (no frame rate).
struct FrameRate
{
    uint32_t dwScale;
    uint32_t dwRate;
};
std::optional<FrameRate> frameRateForInterval(int32_t intervalMs);

// The frame format (BITMAPINFOHEADER, 40 bytes, no colour table).
struct BitmapInfoHeader
{
    int32_t biWidth = 0;
    int32_t biHeight = 0; // positive: rows bottom-up
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 0;
    uint32_t biCompression = BI_RGB;
    uint32_t biSizeImage = 0;
};

// The input format of frames taken from a QImage: 24-bit BI_RGB, bottom-up, image size 0.
BitmapInfoHeader frameFormat(const QImage &image);

// Bytes of one DIB row: width × bit count / 8, rounded up to a multiple of 4.
int64_t dibRowBytes(int32_t width, int32_t bitCount);

// The compressor record the choice dialog fills (COMPVARS, the fields in use).
struct CompVars
{
    uint32_t dwFlags = 0; // ICMF_COMPVARS_VALID when the fields below are set
    uint32_t fccType = CompressorTypeVideo;
    uint32_t fccHandler = 0;
    int32_t lKey = 0;      // key frame every lKey frames; 0: no forced key frames
    int32_t lDataRate = 0; // kilobytes per second; 0: none
    int32_t lQ = ICQUALITY_DEFAULT; // 0-10000
};

// The options of a compressed stream (AVICOMPRESSOPTIONS, the fields in use).
struct CompressOptions
{
    uint32_t fccType = StreamTypeVideo;
    uint32_t fccHandler = HandlerFullFrames;
    uint32_t dwKeyFrameEvery = 0;
    int32_t dwQuality = ICQUALITY_DEFAULT; // 0-10000
    uint32_t dwBytesPerSecond = 0;
    uint32_t dwFlags = 0; // AVICOMPRESSF_DATARATE, AVICOMPRESSF_KEYFRAMES
};

} // namespace avi
