// The movie export of the slide show: one frame per step, painted off-screen as the view
// shows it, written by the movie writer under a modal progress window.
#include "mainwindow/frmMain.h"

#include "core/mdApplication.h"
#include "core/mdTips.h"
#include "mainwindow/ScreenView.h"
#include "core/WorkProgress.h"
#include "mainwindow/clsAviWriter.h"
#include "model/ResultModel.h"
#include "platform/vb/MsgBox.h"

#include <QFileDialog>
#include <QScopeGuard>
#include <QTimer>

void frmMain::ExportSlideShow()
{
    timSlideShow->stop();
    // The export's compressor and save dialogs, its progress window and its boxes open one
    // after another: the graph windows stay hidden from the first to the last of them.
    mdApplication::HideGraphWindows();
    const auto showGraphs = qScopeGuard([] { mdApplication::ShowGraphWindows(); });
    // A new writer reads the compressor choice the last one stored.
    cAviWriter.reset();
    cAviWriter = std::make_unique<clsAviWriter>();
    clsAviWriter &writer = *cAviWriter;
    connect(&writer, &clsAviWriter::GetFileName, this, &frmMain::cAviWriter_GetFileName,
            Qt::DirectConnection);
    connect(&writer, &clsAviWriter::RenderScene, this, &frmMain::cAviWriter_RenderScene,
            Qt::DirectConnection);

    // Frames are one pixel larger than the view in each direction.
    if (!writer.Initialize(picScreen, picScreen->width() + 1, picScreen->height() + 1))
        vb::MsgBox(QStringLiteral("AVIファイルを初期化できません。"), vb::vbCritical | vb::vbOKOnly);

    if (writer.IsValid()) {
        writer.setScaleMode(cDocument->ScaleMode());
        writer.setWindow(cViewWindow);
        writer.setFrameCount(gResultModel.StepCount);
        writer.setInterval(gSettings.SlideShow.Interval);
        writer.setProtectedFile(gResultModel.Path);

        // The frames load their steps into the shown model; the view keeps its step. No
        // repaint runs meanwhile (the progress window lets the window's events in).
        const int32_t shownStep = gResultModel.CurrentStep;
        m_stepBeforeMovie = shownStep;
        const bool busy = std::exchange(bBusy, true);
        bool done = false;
        {
            const int32_t frames = writer.FrameCount();
            WorkProgress progress(this, frames, [frames](int32_t written) {
                return QStringLiteral("%1 / %2 フレームを出力").arg(written).arg(frames);
            });
            writer.setProgress([&progress](int32_t written) { return progress.advance(written); });
            done = writer.Export(QString(), this);
            writer.setProgress({});
        }
        m_stepBeforeMovie.reset();
        bBusy = busy;
        const int32_t unreadable = LoadCurrentStep(shownStep, gResultModel.CurrentItem);
        repaint();

        if (done)
            vb::MsgBox(writer.ErrorMessage(), vb::vbInformation | vb::vbOKOnly);
        else if (!writer.ErrorMessage().isEmpty())
            vb::MsgBox(writer.ErrorMessage(), vb::vbCritical | vb::vbOKOnly);
        // A movie that failed has said what went wrong, but not that the step shown
        // before cannot be read either.
        if (done || writer.ErrorMessage().isEmpty() || unreadable >= 0)
            TellUnreadableStep(unreadable);
    }
    cAviWriter.reset();
}

void frmMain::endMovieExportState()
{
    if (!m_stepBeforeMovie)
        return;
    if (cAviWriter)
        cAviWriter->DiscardExport();
    loadModelStep(*std::exchange(m_stepBeforeMovie, std::nullopt), gResultModel.CurrentItem);
}

void frmMain::cAviWriter_GetFileName(QString &strFileName, bool &Cancel)
{
    QString folder;
    QString baseName;
    QString extension;
    strFileName = mdTips::SplitFileName(gResultModel.Path, 4, folder, baseName, extension)
                  + QStringLiteral(".avi");
    const QString chosen = QFileDialog::getSaveFileName(
        this, QString(), strFileName, QStringLiteral("AVI ファイル(*.avi);;すべてのファイル(*.*)"));
    Cancel = chosen.isEmpty();
    if (!Cancel)
        strFileName = chosen;
}

void frmMain::cAviWriter_RenderScene(int32_t nStep, drawlib::PaintTarget &cDoc)
{
    // A step the file no longer holds whole ends the movie: no frame of a bare mesh is
    // written for it, and no movie is left as if it were complete.
    if (!mdVelornResultModel::LoadStep(nStep, gResultModel.CurrentItem, gResultModel, false,
                                       gSettings.Difference.StandardStep)) {
        if (cAviWriter)
            cAviWriter->Abort(QStringLiteral("AVIファイルを作成できません。\r\n")
                              + mdApplication::UnreadableStepMessage(nStep));
        return;
    }
    // Painted as for the screen, into the movie's own scene state.
    const SceneKind kind = std::exchange(m_paintKind, SceneKind::Movie);
    try {
        PaintScene(cDoc, false);
    } catch (const std::exception &) {
        // The frame keeps what was drawn.
    }
    m_paintKind = kind;
}
