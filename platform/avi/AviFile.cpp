// AVI 1.0 RIFF layout: RIFF 'AVI ' { LIST 'hdrl' { avih, LIST 'strl' { strh, strf,
// strn } }, JUNK, LIST 'movi' { frame chunks }, idx1 }. The headers are written first
// with room for their final values and written again, complete, by close().
#include "platform/avi/AviFile.h"

#include "platform/text/Cp932.h"

#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>

namespace avi {

namespace {

// Goes into the avih flags because close() appends an idx1 chunk, even when no frame was written.
constexpr uint32_t AVIF_HASINDEX = 0x10;
// The frame data starts on a 2048-byte boundary, as Video for Windows lays files out.
constexpr int64_t MoviAlignment = 2048;
// Four 32-bit fields as close() writes them: chunk code, flags, offset, size. write() reserves
// this much for each frame, so a change to the entry layout must be made in both places.
constexpr int64_t IndexEntrySize = 16;

void putU32(QByteArray &b, uint32_t v)
{
    // Lowest byte first, as RIFF requires, whatever the byte order of the machine: 0x10 is stored
    // as 10 00 00 00.
    for (int i = 0; i < 4; ++i)
        b += char((v >> (8 * i)) & 0xFF);
}

void putU16(QByteArray &b, uint16_t v)
{
    b += char(v & 0xFF);
    b += char(v >> 8);
}

void putChunk(QByteArray &b, uint32_t id, const QByteArray &data)
{
    putU32(b, id);
    // The size field holds the unpadded length; the pad byte that keeps the next chunk on an even
    // offset is not counted. 1001 bytes of data give the size 1001 but take 8 + 1002 bytes.
    // write() repeats this sum when it checks the limit.
    putU32(b, uint32_t(data.size()));
    b += data;
    if (data.size() % 2 != 0)
        b += '\0';
}

void putList(QByteArray &b, uint32_t type, const QByteArray &content)
{
    putU32(b, fourcc("LIST"));
    // The 4 added bytes are the list type, which RIFF counts as part of the list's content.
    putU32(b, uint32_t(content.size() + 4));
    putU32(b, type);
    b += content;
}

uint32_t saturated(double v)
{
    // Converting a double outside the range of uint32_t is undefined in C++, so large values stop
    // at the maximum. Callers pass no negative values.
    return v >= double(std::numeric_limits<uint32_t>::max()) ? std::numeric_limits<uint32_t>::max()
                                                              : uint32_t(v);
}

// The frame rectangle in strh has 16-bit fields: a width of 40000 is stored as 32767 there, while
// avih and strf keep the full value.
int16_t edge(int32_t v) { return int16_t(std::min<int32_t>(v, std::numeric_limits<int16_t>::max())); }

// The stream name in the ANSI code page, cut to fit the 64-byte field with its NUL.
QByteArray streamName(QString name)
{
    // Characters are removed from the Unicode name and the rest converted again, rather than bytes
    // cut from the result, so a multi-byte character is not split. A name of 40 characters at 2
    // bytes each (80 bytes) ends up as 31 characters, 62 bytes.
    QByteArray ansi = text::toAnsi(name);
    while (ansi.size() > 63) {
        name.chop(1);
        ansi = text::toAnsi(name);
    }
    return ansi + '\0';
}

} // namespace

// A caller can lower the limit but not raise it above MaxFileSize, which keeps every size and
// offset within 32 bits.
AviFile::AviFile(int64_t sizeLimit) : m_sizeLimit(std::min(sizeLimit, MaxFileSize)) {}

// Defined here, where QSaveFile is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
AviFile::~AviFile() = default;

bool AviFile::fail(AviError error, const QString &message)
{
    // The result is always false, so callers can return it directly. Stage::Failed is final: each
    // public step tests for it before calling fail() again, which is how the first error is kept,
    // and open() does not leave it either.
    m_error = error;
    m_errorString = message;
    m_stage = Stage::Failed;
    m_file.reset(); // an uncommitted QSaveFile removes its temporary file
    return false;
}

bool AviFile::open(const QString &fileName)
{
    // Only a closed object can be opened, either a new one or one whose last close() succeeded.
    // Everything left from the previous movie is reset below.
    if (m_stage != Stage::Closed)
        return m_stage == Stage::Failed
                   ? false
                   : fail(AviError::State, QStringLiteral("AVIファイルは既に開かれています。"));
    m_error = AviError::None;
    m_errorString.clear();
    m_index.clear();
    m_position = 0;
    m_largestFrame = 0;
    m_options = CompressOptions{};
    // Full frames are the default, so m_compressor is already set when makeCompressedStream() is
    // skipped.
    m_compressor = findCompressor(m_options.fccHandler);
    m_file = std::make_unique<QSaveFile>(fileName);
    if (!m_file->open(QIODevice::WriteOnly))
        return fail(AviError::Open,
                    QStringLiteral("AVIファイルを作成できません。") + m_file->errorString());
    m_stage = Stage::Opened;
    return true;
}

bool AviFile::createStream(const StreamInfo &info)
{
    if (m_stage != Stage::Opened)
        return m_stage == Stage::Failed ? false : fail(AviError::State, QStringLiteral("AVIファイルが開かれていません。"));
    if (info.fccType != StreamTypeVideo)
        return fail(AviError::Format, QStringLiteral("ビデオ以外のストリームは作成できません。"));
    // headers() divides by dwRate and by the seconds per frame derived from dwScale, so neither
    // may be 0.
    if (info.dwScale == 0 || info.dwRate == 0)
        return fail(AviError::Rate, QStringLiteral("フレームレートが正しくありません。"));
    m_info = info;
    m_stage = Stage::Streamed;
    return true;
}

bool AviFile::makeCompressedStream(const CompressOptions &options)
{
    // Accepted only between createStream() and setFormat(), and only once: the handler must not
    // change after the first headers are written.
    if (m_stage != Stage::Streamed)
        return m_stage == Stage::Failed ? false : fail(AviError::State, QStringLiteral("AVIストリームがありません。"));
    m_compressor = findCompressor(options.fccHandler);
    if (!m_compressor)
        return fail(AviError::Compressor, QStringLiteral("圧縮プログラムが見つかりません。"));
    m_options = options;
    m_stage = Stage::Compressed;
    return true;
}

bool AviFile::setFormat(const BitmapInfoHeader &format)
{
    if (m_stage != Stage::Streamed && m_stage != Stage::Compressed)
        return m_stage == Stage::Failed ? false : fail(AviError::State, QStringLiteral("AVIストリームがありません。"));
    if (compressorsFor(format).isEmpty())
        return fail(AviError::Format, QStringLiteral("フレームの形式が正しくありません。"));
    m_format = format;
    // Provisional headers with zero sizes and no frames reserve the space. close() writes them
    // again over the same bytes, so their length must stay the same; it depends on the format and
    // the stream name, both fixed from here on.
    const QByteArray start = headers(0, 0);
    m_headerSize = start.size();
    if (!writeBytes(start))
        return false;
    m_stage = Stage::Writing;
    return true;
}

bool AviFile::write(int32_t start, const QImage &frame)
{
    if (m_stage != Stage::Writing)
        return m_stage == Stage::Failed ? false : fail(AviError::State, QStringLiteral("フレームの形式が設定されていません。"));
    // Frames must arrive without gaps or repeats, because a frame's number is its place in
    // m_index. A wrong number or size fails the whole movie, not just this frame.
    if (start != framesWritten() || frame.width() != m_format.biWidth
        || frame.height() != m_format.biHeight)
        return fail(AviError::Frame, QStringLiteral("フレームの大きさか番号が正しくありません。"));
    const QByteArray data = compressFrame(*m_compressor, frame, m_options.dwQuality);
    if (data.isEmpty())
        return fail(AviError::Encode, QStringLiteral("フレームを圧縮できません。"));
    const int64_t chunkSize = 8 + data.size() + data.size() % 2;
    // The size the file would have if closed right after this frame: chunk header, data and pad
    // byte, then the idx1 header and one entry per frame including this one. A first frame of 1001
    // bytes at position 2048 gives 2048 + 1010 + 8 + 16 = 3082. Checking before writing guarantees
    // that the index still fits.
    const int64_t end = m_position + chunkSize + 8 + IndexEntrySize * (framesWritten() + 1);
    if (end > m_sizeLimit)
        return fail(AviError::SizeLimit, QStringLiteral("AVIファイルが大きさの上限 (%1 バイト) を超えます。")
                                             .arg(m_sizeLimit));
    const bool full = m_compressor->fccHandler == HandlerFullFrames;
    QByteArray chunk;
    putChunk(chunk, fourcc(full ? "00db" : "00dc"), data);
    // Offsets count from the "movi" code, the last 4 bytes of the headers, so the first frame has
    // offset 4. Taken before writeBytes() moves m_position.
    const auto offset = uint32_t(m_position - (m_headerSize - 4));
    if (!writeBytes(chunk))
        return false;
    // Recorded only after the chunk was written, so the index, the frame count and the largest
    // frame describe data that is in the file.
    m_index.append({offset, uint32_t(data.size())});
    m_largestFrame = std::max(m_largestFrame, uint32_t(data.size()));
    return true;
}

void AviFile::discard()
{
    if (m_stage != Stage::Closed && m_stage != Stage::Failed)
        fail(AviError::Discarded, QStringLiteral("AVIファイルの作成を中止しました。"));
}

bool AviFile::close()
{
    if (m_stage != Stage::Writing) {
        if (m_stage == Stage::Failed)
            return false;
        return fail(AviError::State, QStringLiteral("AVIファイルが完成していません。"));
    }
    // Must be the same code write() gave the frame chunks.
    const uint32_t chunkId = fourcc(m_compressor->fccHandler == HandlerFullFrames ? "00db" : "00dc");
    QByteArray entries;
    for (const IndexEntry &e : std::as_const(m_index)) {
        putU32(entries, chunkId);
        putU32(entries, AVIIF_KEYFRAME);
        putU32(entries, e.offset);
        putU32(entries, e.size);
    }
    QByteArray index;
    putChunk(index, fourcc("idx1"), entries);
    // Measured before the index is written, since idx1 follows the 'movi' list and is not part of
    // it. Counting starts at the "movi" code, as the list size requires.
    const int64_t moviSize = m_position - (m_headerSize - 4);
    if (!writeBytes(index))
        return false;
    // m_position now includes idx1 and so is the full file size. The rewrite goes straight to
    // m_file, not through writeBytes(), because it adds nothing to the length.
    const QByteArray complete = headers(m_position, moviSize);
    // commit() does not report a flush that fails: flushed and checked first.
    if (!m_file->seek(0) || m_file->write(complete) != complete.size() || !m_file->flush())
        return fail(AviError::Write, QStringLiteral("AVIファイルへ書き込むことができません。")
                                         + m_file->errorString());
    if (!m_file->commit())
        return fail(AviError::Write, QStringLiteral("AVIファイルへ書き込むことができません。")
                                         + m_file->errorString());
    m_file.reset();
    m_stage = Stage::Closed;
    return true;
}

bool AviFile::writeBytes(const QByteArray &bytes)
{
    if (m_file->write(bytes) != bytes.size())
        return fail(AviError::Write, QStringLiteral("AVIファイルへ書き込むことができません。")
                                         + m_file->errorString());
    m_position += bytes.size();
    return true;
}

QByteArray AviFile::outputFormat() const
{
    const bool full = m_compressor->fccHandler == HandlerFullFrames;
    QByteArray b;
    // Describes what the compressor puts out, not what it is given: 24 bits even when the input
    // format is 32-bit. For full frames the image size must match the rows fullFrame() builds;
    // width 5 and height 10 give 16 * 10 = 160 bytes.
    putU32(b, 40);
    putU32(b, uint32_t(m_format.biWidth));
    putU32(b, uint32_t(m_format.biHeight));
    putU16(b, 1);
    putU16(b, 24);
    putU32(b, full ? BI_RGB : m_compressor->fccHandler);
    putU32(b, uint32_t(dibRowBytes(m_format.biWidth, 24) * m_format.biHeight));
    for (int i = 0; i < 4; ++i) // resolution and colour counts
        putU32(b, 0);
    return b;
}

QByteArray AviFile::headers(int64_t fileSize, int64_t moviSize) const
{
    const auto frames = uint32_t(m_index.size());
    // Scale 10 and rate 250 give 0.04 s, stored as 40000 microseconds. The byte rate is the
    // largest frame divided by this time, an upper bound rather than an average.
    const double secondsPerFrame = double(m_info.dwScale) / m_info.dwRate;

    QByteArray avih;
    putU32(avih, saturated(std::round(secondsPerFrame * 1e6)));          // dwMicroSecPerFrame
    putU32(avih, saturated(std::ceil(m_largestFrame / secondsPerFrame))); // dwMaxBytesPerSec
    putU32(avih, 0);                                                      // dwPaddingGranularity
    putU32(avih, AVIF_HASINDEX);
    putU32(avih, frames); // dwTotalFrames
    putU32(avih, 0);      // dwInitialFrames
    putU32(avih, 1);      // dwStreams
    putU32(avih, m_largestFrame);
    putU32(avih, uint32_t(m_format.biWidth));
    putU32(avih, uint32_t(m_format.biHeight));
    for (int i = 0; i < 4; ++i) // dwReserved
        putU32(avih, 0);

    QByteArray strh;
    putU32(strh, m_info.fccType);
    putU32(strh, m_compressor->fccHandler);
    putU32(strh, 0); // dwFlags
    putU16(strh, 0); // wPriority
    putU16(strh, 0); // wLanguage
    putU32(strh, 0); // dwInitialFrames
    putU32(strh, m_info.dwScale);
    putU32(strh, m_info.dwRate);
    putU32(strh, 0);      // dwStart
    putU32(strh, frames); // dwLength
    putU32(strh, m_largestFrame);
    putU32(strh, m_info.dwQuality);
    putU32(strh, 0); // dwSampleSize: frames vary in size
    putU16(strh, 0);
    putU16(strh, 0);
    putU16(strh, uint16_t(edge(m_format.biWidth)));
    putU16(strh, uint16_t(edge(m_format.biHeight)));

    QByteArray strl;
    putChunk(strl, fourcc("strh"), strh);
    putChunk(strl, fourcc("strf"), outputFormat());
    if (!m_info.szName.isEmpty())
        putChunk(strl, fourcc("strn"), streamName(m_info.szName));

    QByteArray hdrl;
    putChunk(hdrl, fourcc("avih"), avih);
    putList(hdrl, fourcc("strl"), strl);

    QByteArray b;
    putU32(b, fourcc("RIFF"));
    // RIFF does not count its own code and size field, 8 bytes. The lower bound of 0 serves the
    // provisional call with fileSize 0, which would otherwise wrap to a huge number.
    putU32(b, uint32_t(std::max<int64_t>(fileSize - 8, 0)));
    putU32(b, fourcc("AVI "));
    putList(b, fourcc("hdrl"), hdrl);
    // JUNK fills up to where the 'movi' list header must start.
    const int64_t junk = (MoviAlignment - (b.size() + 8 + 12) % MoviAlignment) % MoviAlignment;
    // The 8 and 12 in the sum above are the JUNK header and the 'movi' list header. Without a
    // stream name b holds 212 bytes, so 2048 - 232 = 1816 bytes of junk make the headers exactly
    // 2048 bytes long.
    putChunk(b, fourcc("JUNK"), QByteArray(qsizetype(junk), '\0'));
    putU32(b, fourcc("LIST"));
    putU32(b, uint32_t(moviSize));
    putU32(b, fourcc("movi"));
    return b;
}

} // namespace avi
