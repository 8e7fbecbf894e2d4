// The movie writer: frame surface, compressor choice and the export loop.
#include "mainwindow/clsAviWriter.h"

#include "core/clsRegEdit.h"
#include "core/mdTips.h"
#include "platform/avi/AviFile.h"
#include "platform/avi/CompressorDialog.h"
#include "platform/avi/Compressors.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/registry/Hive.h"
#include "platform/vb/GivenName.h"
#include "platform/vb/Runtime.h"

#include <QFile>
#include <QPaintDevice>
#include <QScopeGuard>

#include <cmath>
#include <optional>
#include <sys/stat.h>

namespace {

const QString CompressorKey = QStringLiteral("Software\\Project Quarn\\AVI Compressor");

// Some callers append a further line with the likely reason to these texts.
const QString MsgWriteFailed = QStringLiteral("AVIファイルへ書き込むことができません。");
const QString MsgNoBitmap = QStringLiteral("ビットマップデータが取得できません。");
const QString MsgCannotCreate = QStringLiteral("AVIファイルを作成できません。");

// A stored value as a 32-bit number: numbers as they are, numeric texts rounded.
std::optional<int32_t> toLong(const QVariant &value)
{
    // Other stored types give no value, and LoadCompressorSettings then skips the entry.
    if (value.typeId() == QMetaType::Int)
        return value.toInt();
    // IsNumeric comes first because Val reads text without a number as 0. CLng rounds halves to
    // even, so "2.5" gives 2.
    if (value.typeId() == QMetaType::QString && vb::IsNumeric(value.toString()))
        return vb::CLng(vb::Val(value.toString()));
    return std::nullopt;
}

// The values of the compressor key for choice, in writing order.
settingRegistry::StoredKey compressorValues(const avi::CompVars &choice)
{
    // Loading and saving both build their lists here, so the stored and the current choice can be
    // compared value by value.
    settingRegistry::StoredKey values;
    for (const avi::RegistryValue &v : avi::registryValues(choice))
        settingRegistry::addNumber(values, v.name, v.value);
    return values;
}

// Whether two names lead to the same file: the same device and inode where both exist
// (links followed), else the same absolute name (vb::AbsolutePath). A relative name has
// none when the working folder is gone: it is then the same only as the very same name.
bool sameFile(const QString &a, const QString &b)
{
    // An empty name matches nothing, so an empty m_protectedFile blocks no export.
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QByteArray na = QFile::encodeName(a);
    const QByteArray nb = QFile::encodeName(b);
    struct stat sa {};
    struct stat sb {};
    if (::stat(na.constData(), &sa) == 0 && ::stat(nb.constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    const QByteArray pa = vb::AbsolutePath(na);
    const QByteArray pb = vb::AbsolutePath(nb);
    return pa.isEmpty() || pb.isEmpty() ? na == nb : pa == pb;
}

} // namespace

clsAviWriter::clsAviWriter(QObject *parent)
    : QObject(parent), m_maxFileSize(avi::AviFile::MaxFileSize)
{
    m_plot.setTitle(QStringLiteral("Project Quarn Group AviWriter"));
    m_plot.setEventMode(true);
    // The direct connection runs the RenderScene handlers inside m_plot.Draw(), while the paint
    // target still exists and m_frameIndex is the frame being drawn.
    connect(&m_plot, &drawlib::DocumentEvents::Painting, this,
            [this](drawlib::PaintTarget &cDoc) { emit RenderScene(m_frameIndex, cDoc); },
            Qt::DirectConnection);
    LoadCompressorSettings();
}

clsAviWriter::~clsAviWriter()
{
    Dispose();
    SaveCompressorSettings();
}

// Sets the defaults first and lays the stored values over them, so a value missing from the store
// keeps its default.
void clsAviWriter::LoadCompressorSettings()
{
    m_compressor = avi::CompVars{};
    m_compressor.lQ = avi::ICQUALITY_DEFAULT;
    try {
        clsRegEdit reg;
        if (settingRegistry::openExisting(reg, CompressorKey)) {
            settingRegistry::forEachValue(reg, [this](const settingRegistry::Entry &e) {
                if (const auto number = toLong(e.value))
                    avi::applyRegistryValue(m_compressor, e.name, *number);
            });
            reg.CloseRegKey();
        }
    } catch (const vb::Error &) {
        // An unreadable store leaves the defaults.
    }
    // Taken even after a failed read: SaveCompressorSettings needs a baseline to compare with.
    m_storedCompressor = compressorValues(m_compressor);
}

void clsAviWriter::SaveCompressorSettings()
{
    const settingRegistry::StoredKey values = compressorValues(m_compressor);
    try {
        clsRegEdit reg;
        settingRegistry::writeChangedValues(reg, CompressorKey, values, &m_storedCompressor);
        // The baseline moves only in this callback. If writing throws before it is registered, the
        // old baseline stays and the values still count as changed at the next save.
        registry::whenWritten([this, values] { m_storedCompressor = values; });
    } catch (const vb::Error &) {
        // The choice is not kept when the store cannot be written.
    }
}

// Drops only the frame; the compressor choice and m_plot stay. Export then refuses to run until
// Initialize succeeds again.
void clsAviWriter::Dispose()
{
    m_frame = QImage();
    m_valid = false;
}

// Replaces the frame surface. The old one goes first, so a failed call leaves no frame of the
// former size behind. A size of zero or less, or an image that cannot be allocated, gives a null
// frame and the result false.
bool clsAviWriter::Initialize(const QPaintDevice *hDC, int32_t Width, int32_t Height)
{
    Dispose();
    if (Width > 0 && Height > 0)
        m_frame = QImage(Width, Height, QImage::Format_RGB32);
    m_valid = !m_frame.isNull();
    if (m_valid) {
        // Paint with the reference device's resolution so fonts and pens match it.
        const double dpiX = hDC ? hDC->logicalDpiX() : 96;
        const double dpiY = hDC ? hDC->logicalDpiY() : 96;
        // QImage stores dots per metre and an inch is 0.0254 m: 96 dpi becomes 96 / 0.0254 =
        // 3779.5, rounded to 3780.
        m_frame.setDotsPerMeterX(int(std::lround(dpiX / 0.0254)));
        m_frame.setDotsPerMeterY(int(std::lround(dpiY / 0.0254)));
    } else {
        Dispose();
    }
    // Set even when there is no frame; Export stops at m_valid before anything is drawn with it.
    m_plot.Viewport().setRight(Width);
    m_plot.Viewport().setBottom(Height);
    return m_valid;
}

// Meant for calls made while writeFrames runs, such as from a RenderScene handler or the progress
// callback. At other times m_file is null and nothing happens.
void clsAviWriter::DiscardExport()
{
    if (m_file)
        m_file->discard();
}

// Returns false so that callers can store the message and leave in one statement.
bool clsAviWriter::fail(const QString &message)
{
    m_errorMessage = message;
    return false;
}

// Checks the settings, then asks for the compressor, then for the file name, and only then writes.
// A false result with an empty message means the user cancelled the compressor choice, not that
// something failed.
bool clsAviWriter::Export(QString strFileName, QWidget *hParentWnd)
{
    if (!m_valid)
        return fail(QStringLiteral("バッファが初期化されていません。"));
    if (m_frameCount < 1)
        return fail(QStringLiteral("フレーム数が設定されていません。"));
    // writeFrames dereferences this result without a test of its own, so the check has to stay
    // ahead of it.
    if (!avi::frameRateForInterval(m_interval))
        return fail(QStringLiteral("フレーム間隔が設定されていません。"));
    const avi::BitmapInfoHeader format = avi::frameFormat(m_frame);

    // The dialog works on a copy, so cancelling it or the file name leaves the former choice in
    // m_compressor.
    avi::CompVars cv = m_compressor;
    cv.dwFlags = avi::ICMF_COMPVARS_VALID;
    cv.fccType = avi::CompressorTypeVideo;
    if (!avi::compressorChoose(hParentWnd, avi::ICMF_CHOOSE_KEYFRAME | avi::ICMF_CHOOSE_DATARATE,
                               format, cv, QStringLiteral("ビデオ圧縮オプション"))) {
        m_errorMessage.clear();
        return false;
    }
    // The name of an existing file is used without asking. Otherwise the handlers change
    // strFileName and cancel through references that are read right after the emit, so they must
    // be connected directly.
    if (!mdTips::FileExists(strFileName)) {
        bool cancel = false;
        emit GetFileName(strFileName, cancel);
        if (cancel)
            return false;
    }
    m_compressor = cv;
    // Compared only now because a GetFileName handler may have changed the name.
    if (sameFile(strFileName, m_protectedFile))
        return fail(MsgCannotCreate + QStringLiteral("\r\n開いている結果ファイルには書き込めません。"));
    return writeFrames(strFileName, format);
}

// Expects the checks of Export to have passed. The stream is set up in a fixed order: open,
// create, compress, format, then the frames from index 0 upwards.
bool clsAviWriter::writeFrames(const QString &fileName, const avi::BitmapInfoHeader &format)
{
    const avi::FrameRate rate = *avi::frameRateForInterval(m_interval);
    avi::StreamInfo info;
    info.fccType = avi::StreamTypeVideo;
    info.fccHandler = m_compressor.fccHandler;
    // Frames per second are dwRate / dwScale; 25 over 1 plays 25 frames a second.
    info.dwScale = rate.dwScale;
    info.dwRate = rate.dwRate;
    info.dwLength = uint32_t(m_frameCount);
    info.dwQuality = 1000;
    info.szName = QStringLiteral("VIDEO #0");

    avi::CompressOptions options;
    options.fccType = avi::StreamTypeVideo;
    options.fccHandler = m_compressor.fccHandler;
    options.dwKeyFrameEvery = uint32_t(m_compressor.lKey);
    options.dwQuality = m_compressor.lQ;
    options.dwBytesPerSecond = uint32_t(m_compressor.lDataRate);
    // A zero value leaves its flag out, so the field is not put forward as a request: lDataRate 0
    // with lKey 10 sets only the key frame flag.
    options.dwFlags = (m_compressor.lDataRate != 0 ? avi::AVICOMPRESSF_DATARATE : 0)
                      | (m_compressor.lKey != 0 ? avi::AVICOMPRESSF_KEYFRAMES : 0);

    // The file is written beside the target and replaces it only when close() completes.
    m_abortMessage.clear();
    avi::AviFile file(m_maxFileSize);
    m_file = &file;
    // Declared after file, so it runs before file is destroyed: on every return m_file is cleared
    // before it could dangle.
    const auto forget = qScopeGuard([this] { m_file = nullptr; });
    if (!file.open(fileName))
        return fail(MsgCannotCreate);
    if (!file.createStream(info))
        return fail(QStringLiteral("AVIストリームを作成できません。"));
    if (!file.makeCompressedStream(options))
        return fail(MsgWriteFailed + QStringLiteral("\r\n圧縮設定が不正な場合があります。")
                    + QStringLiteral("\r\n他の方法を選択して再度作成してください。"));
    if (!file.setFormat(format))
        return fail(MsgWriteFailed);

    for (int32_t i = 0; i < m_frameCount; ++i) {
        // During the loop the message serves as progress text, counting from 1 while m_frameIndex
        // and the file count from 0.
        m_errorMessage = QString::number(i + 1) + QStringLiteral(" フレームを出力");
        m_frameIndex = i;
        if (m_frame.isNull())
            return fail(MsgNoBitmap);
        // One image serves all frames; without the fill, the previous frame would show wherever
        // the scene draws nothing.
        m_frame.fill(Qt::white);
        {
            // The block ends the device context's use of m_frame before file.write() reads the
            // image.
            gdi::DeviceContext dc(&m_frame);
            if (!dc.isValid())
                return fail(MsgNoBitmap);
            try {
                m_plot.Draw(dc);
            } catch (...) {
                // An exception from a paint handler ends the export as an ordinary failure and
                // does not reach the caller.
                return fail(MsgNoBitmap);
            }
        }
        // Looked at after drawing, so a message set during Draw() stops the export before the
        // unfinished frame is written.
        if (!m_abortMessage.isEmpty())
            return fail(m_abortMessage);
        if (!file.write(i, m_frame))
            return fail(MsgWriteFailed);
        // The callback gets the number of frames written so far. False from it counts as a cancel,
        // hence the empty message; returning without close() leaves the target file unreplaced.
        if (m_progress && !m_progress(i + 1)) {
            m_errorMessage.clear();
            return false;
        }
    }
    if (!file.close())
        return fail(MsgWriteFailed);

    QString folder;
    QString baseName;
    QString extension;
    // Success leaves a text here too, so callers must go by the return value and not by whether
    // the message is empty.
    m_errorMessage = QStringLiteral("AVIファイルを作成しました。\r\n")
                     + mdTips::SplitFileName(fileName, 3, folder, baseName, extension);
    return true;
}
