// An AVI 1.0 file with one video stream, written the way Video for Windows is driven:
// open, create the stream, make it compressed, set the frame format, write frames,
// close. The file is written to a temporary file beside the target and renamed over
// it only when close() completes; on any failure the target is left as it was. After a
// failure every call returns false and error() keeps the first failure.
#pragma once

#include "platform/avi/AviTypes.h"
#include "platform/avi/Compressors.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class QSaveFile;

namespace avi {

enum class AviError {
    None,
    State,      // called out of order, or after a failure
    Open,       // the file cannot be created
    Rate,       // scale or rate is 0
    Compressor, // no such compressor
    Format,     // frame format not accepted
    Frame,      // frame of another size, or not the next sample
    Encode,     // the compressor could not code the frame
    SizeLimit,  // the movie would grow past the size limit
    Write,      // writing or renaming the file failed
    Discarded,  // discard() dropped the file
};

class AviFile
{
public:
    // AVI 1.0 keeps sizes and index offsets in 32 bits and many readers take them as
    // signed; movies stop with SizeLimit before the file reaches 1 GiB.
    static constexpr int64_t MaxFileSize = int64_t(1) << 30;

    explicit AviFile(int64_t sizeLimit = MaxFileSize);
    ~AviFile(); // discards the temporary file unless close() succeeded
    AviFile(const AviFile &) = delete;
    AviFile &operator=(const AviFile &) = delete;

    // AVIFileOpen: starts the temporary file for fileName.
    bool open(const QString &fileName);
    // AVIFileCreateStream: the video stream with its header (scale and rate above 0).
    bool createStream(const StreamInfo &info);
    // AVIMakeCompressedStream: the compressor that codes the frames (full frames if
    // never called).
    bool makeCompressedStream(const CompressOptions &options);
    // AVIStreamSetFormat: the input frame format (24- or 32-bit BI_RGB, bottom-up).
    bool setFormat(const BitmapInfoHeader &format);
    // AVIStreamWrite: frame number start (the next one) as a key frame; the image must
    // have the format's size. Both compressors code each frame on its own, so every
    // frame is a key frame whatever the key-frame interval.
    bool write(int32_t start, const QImage &frame);
    // AVIFileRelease: completes headers and index and renames over the target.
    bool close();
    // Drops the file under way: its temporary file goes and the target stays as it was,
    // as after a failure. Nothing once the file is closed.
    void discard();

    AviError error() const { return m_error; }
    QString errorString() const { return m_errorString; }
    int32_t framesWritten() const { return int32_t(m_index.size()); }

private:
    struct IndexEntry
    {
        uint32_t offset; // from the "movi" code
        uint32_t size;
    };

    bool fail(AviError error, const QString &message);
    bool writeBytes(const QByteArray &bytes);
    QByteArray headers(int64_t fileSize, int64_t moviSize) const;
    QByteArray outputFormat() const;

    int64_t m_sizeLimit;
    std::unique_ptr<QSaveFile> m_file;
    enum class Stage { Closed, Opened, Streamed, Compressed, Writing, Failed } m_stage =
        Stage::Closed;
    AviError m_error = AviError::None;
    QString m_errorString;
    StreamInfo m_info;
    CompressOptions m_options;
    const Compressor *m_compressor = nullptr;
    BitmapInfoHeader m_format;
    int64_t m_headerSize = 0;
    int64_t m_position = 0;
    uint32_t m_largestFrame = 0;
    QList<IndexEntry> m_index;
};

} // namespace avi
