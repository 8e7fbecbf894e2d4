// Writes an AVI movie with one video stream: each frame is painted off-screen by the
// owner (RenderScene) into a fixed-size bitmap and coded with the compressor the user
// chooses; the choice of compressor and quality is kept in the registry.
#pragma once

#include "core/SettingRegistry.h"
#include "platform/avi/AviTypes.h"
#include "platform/drawlib/Document.h"
#include "platform/drawlib/PaintTarget.h"
#include "platform/drawlib/ViewWindow.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QPaintDevice;
class QWidget;
namespace avi {
class AviFile;
}

class clsAviWriter : public QObject
{
    Q_OBJECT

public:
    // Reads the compressor choice from the registry.
    explicit clsAviWriter(QObject *parent = nullptr);
    // Stores the compressor choice in the registry (SaveCompressorSettings).
    ~clsAviWriter() override;

    // Writes the values of the compressor choice that differ from what the registry held
    // when read or last written, or that it does not hold; nothing otherwise, so a choice
    // another instance made meanwhile stays unless this one chose anew.
    void SaveCompressorSettings();

    // Frees the frame surface; IsValid becomes false.
    void Dispose();
    // The last error or status text.
    const QString &ErrorMessage() const { return m_errorMessage; }
    // Writes the movie to strFileName (asking through GetFileName when it names no
    // existing file) after the compressor dialog owned by hParentWnd. True only when
    // every frame was written and the file is complete; an existing file of that name is
    // replaced only then.
    bool Export(QString strFileName, QWidget *hParentWnd = nullptr);
    int32_t FrameCount() const { return m_frameCount; }
    void setFrameCount(int32_t count) { m_frameCount = count; }
    // Creates a Width × Height frame surface with the resolution of hDC (96 dpi when
    // null) and sizes the document's viewport to it; returns IsValid.
    bool Initialize(const QPaintDevice *hDC, int32_t Width, int32_t Height);
    // Milliseconds per frame; at least 1 for an export.
    int32_t Interval() const { return m_interval; }
    void setInterval(int32_t interval) { m_interval = interval; }
    bool IsValid() const { return m_valid; }
    int32_t ScaleMode() const { return m_plot.ScaleMode(); }
    void setScaleMode(int32_t mode) { m_plot.setScaleMode(mode); }
    const drawlib::ViewWindow &Window() const { return m_plot.Window(); }
    void setWindow(const drawlib::ViewWindow &window) { m_plot.setWindow(window); }

    // A file the movie must never replace (the open result); empty for none.
    void setProtectedFile(const QString &path) { m_protectedFile = path; }
    // The largest movie file written (at most avi::AviFile::MaxFileSize, the default);
    // a movie that would grow past it stops with a write error.
    void setMaxFileSize(int64_t bytes) { m_maxFileSize = bytes; }
    // Called after each frame written with the number of frames written so far; an
    // answer of false cancels the export (no message, an existing file stays).
    void setProgress(std::function<bool(int32_t)> progress) { m_progress = std::move(progress); }
    // Called by a RenderScene receiver that cannot paint its frame: the export stops after
    // that frame and answers false with message (not empty); no file is written.
    void Abort(const QString &message) { m_abortMessage = message; }
    // Drops the movie of an Export under way, for a program that ends in its middle and
    // never comes back to it: the temporary file goes and no file is written. Makes no
    // window-system call.
    void DiscardExport();

signals:
    // Paint frame nStep (from 0) onto cDoc; raised once per frame during Export.
    // Receivers must connect directly and must not throw.
    void RenderScene(int32_t nStep, drawlib::PaintTarget &cDoc);
    // Raised by Export when its file name names no existing file: put the chosen name
    // into strFileName or set Cancel.
    void GetFileName(QString &strFileName, bool &Cancel);

private:
    void LoadCompressorSettings();
    bool fail(const QString &message);
    bool writeFrames(const QString &fileName, const avi::BitmapInfoHeader &format);

    drawlib::Document m_plot;
    QImage m_frame;
    bool m_valid = false;
    int32_t m_frameIndex = 0;
    int32_t m_frameCount = 0;
    int32_t m_interval = 0;
    avi::CompVars m_compressor;
    // The choice as read (a value the key lacked as its default) or last written.
    settingRegistry::StoredKey m_storedCompressor;
    QString m_errorMessage;
    QString m_protectedFile;
    QString m_abortMessage; // set by Abort during an export
    avi::AviFile *m_file = nullptr; // the movie being written
    int64_t m_maxFileSize;
    std::function<bool(int32_t)> m_progress;
};
