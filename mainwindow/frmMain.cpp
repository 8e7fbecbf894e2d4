// The main window's life cycle: loading, the start-up step, resizing, the step keys,
// closing and the release of the result file.
#include "mainwindow/frmMain.h"

#include "addins/mdAddIn.h"
#include "core/WorkProgress.h"
#include "core/mdApplication.h"
#include "core/mdApplicationPropertyFile.h"
#include "core/mdApplicationSettings.h"
#include "core/mdCallback.h"
#include "core/mdTips.h"
#include "mainwindow/BarLayout.h"
#include "mainwindow/ScreenView.h"
#include "mainwindow/clsAviWriter.h"
#include "model/ResultModel.h"
#include "platform/bar/ActiveBar.h"
#include "platform/registry/Hive.h"
#include "platform/vb/MsgBox.h"
#include "platform/vb/Runtime.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <utility>

frmMain *gMainForm = nullptr;

namespace {

constexpr std::array<float, 17> kZoomPercent{8.33f, 12.5f, 25, 33.33f, 50, 66.67f, 75, 100, 125,
                                             150, 200, 300, 400, 600, 800, 1200, 1600};

// Window placement is kept in twips, 1440 to the inch.
int32_t pixelsToTwips(int pixels, int dpi)
{
    return vb::CLng(double(pixels) * 1440.0 / dpi).value_or(0);
}

int twipsToPixels(int32_t twips, int dpi)
{
    return vb::CLng(double(twips) * dpi / 1440.0).value_or(0);
}

// A placement kept in the settings, shrunk and moved into the available area of the screen
// at its top-left corner (the primary screen when none is there): a damaged value never
// makes a window larger than the screen or out of its reach.
QRect fittedToScreen(int left, int top, int width, int height)
{
    const QScreen *screen = QGuiApplication::screenAt(QPoint(left, top));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
    const qint64 w = std::clamp<qint64>(width, 1, area.width());
    const qint64 h = std::clamp<qint64>(height, 1, area.height());
    const qint64 x = std::clamp<qint64>(left, area.left(), area.left() + area.width() - w);
    const qint64 y = std::clamp<qint64>(top, area.top(), area.top() + area.height() - h);
    return QRect(int(x), int(y), int(w), int(h));
}

} // namespace

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent)
    , cDocument(std::make_unique<drawlib::Document>())
{
    setObjectName(QStringLiteral("frmMain"));
    resize(800, 600);
    mdTips::CenterForm(*this);
    mdCallback::HookWindow(this);
    ZoomPercentTable = kZoomPercent;

    cDocument->setTitle(QStringLiteral("Velorn result view"));
    cDocument->setScaleMode(0);
    cDocument->setEventMode(false);
    cDocument->setCallback(this);
    // Writes of the settings that fail with no caller to tell are said by the close.
    mdApplication::HoldStoreReports();

    createControls();

    LoadRecentFiles();
    ShowNoResult();
    BuildRecentMenu();
}

frmMain::~frmMain()
{
    // The result file stays open as long as the window object lives.
    mdVelornResultModel::CloseResultFile(gResultModel);
    if (gMainForm == this)
        gMainForm = nullptr;
}

void frmMain::createControls()
{
    picContainer = new QWidget(this);
    picContainer->setObjectName(QStringLiteral("picContainer"));
    auto *grid = new QGridLayout(picContainer);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    picScreen = new ScreenView(picContainer);
    grid->addWidget(picScreen, 0, 0);
    for (int index = 0; index < 2; ++index) {
        auto *bar = new QScrollBar(index == 0 ? Qt::Horizontal : Qt::Vertical, picContainer);
        bar->setObjectName(QStringLiteral("scrScroll%1").arg(index));
        bar->setRange(0, 100);
        connect(bar, &QScrollBar::valueChanged, this, [this, index] { scrScroll_Change(index); });
        scrScroll[static_cast<size_t>(index)] = bar;
    }
    grid->addWidget(scrScroll[0], 1, 0);
    grid->addWidget(scrScroll[1], 0, 1);
    setCentralWidget(picContainer);
    cDocument->Viewport().setHWnd(picScreen);
    connect(picScreen, &ScreenView::resized, this, [this] { picScreen_Resize(); });
    // Opened after the drop has finished, so its messages never run inside the drag.
    connect(picScreen, &ScreenView::fileDropped, this,
            [this](const QString &path, bool usable) { FirstStep(path, usable); }, Qt::QueuedConnection);
    connect(picScreen, &ScreenView::mouseDown, this, &frmMain::picScreen_MouseDown);
    connect(picScreen, &ScreenView::mouseMove, this, &frmMain::picScreen_MouseMove);
    connect(picScreen, &ScreenView::mouseUp, this, &frmMain::picScreen_MouseUp);
    picScreen->setOverlay([this] { return cMouse.Count() > 0 || bDragging; },
                          [this](QImage &frame) { picScreen_Paint(frame); });

    QStatusBar *status = statusBar();
    status->setObjectName(QStringLiteral("stbStatus"));
    for (size_t panel = 0; panel < m_panels.size(); ++panel) {
        auto *label = new QLabel(status);
        label->setObjectName(QStringLiteral("stbStatusPanel%1").arg(panel + 1));
        label->setTextFormat(Qt::PlainText); // hints of add-ins and tools among them
        label->setMinimumWidth(panel == 0 ? 200 : 90);
        // Japanese text comes from a taller fallback face. Each panel is as high as a line
        // of Latin and Japanese text from the start, so no text changes the status bar's
        // height, which would resize and repaint the view.
        label->setText(QStringLiteral("Ag漢字あア"));
        label->setFixedHeight(label->sizeHint().height());
        label->clear();
        status->addPermanentWidget(label, panel == 0 ? 1 : 0);
        m_panels[panel] = label;
    }

    timSlideShow = new QTimer(this);
    timSlideShow->setObjectName(QStringLiteral("timSlideShow"));
    connect(timSlideShow, &QTimer::timeout, this, &frmMain::timSlideShow_Timer);

    // The step keys are looked at before the focused control. The bar's key preview,
    // installed after this filter, sees every key first.
    qApp->installEventFilter(this);
    m_bar = new bar::ActiveBar(this);
    m_bar->setObjectName(QStringLiteral("Actbar"));
    BarLayout::build(*m_bar);
    m_bar->attachTo(this);
    connect(m_bar, &bar::ActiveBar::toolClick, this, &frmMain::Actbar_ToolClick);
    connect(m_bar, &bar::ActiveBar::comboChange, this, &frmMain::Actbar_ComboChange);
    connect(m_bar, &bar::ActiveBar::bandOpen, this, &frmMain::Actbar_BandOpen);
    connect(m_bar, &bar::ActiveBar::bandClose, this, &frmMain::Actbar_BandClose);
    connect(m_bar, &bar::ActiveBar::hintEnter, this,
            [this](bar::Tool *tool) { setPanelText(1, tool->description()); });
    connect(m_bar, &bar::ActiveBar::hintLeave, this, [this] { setPanelText(1, QString()); });
}

void frmMain::ShowNoResult()
{
    cMouse.Clear();
    bDragging = false;
    nDragRect = {};
    bModelChanged = false;
    m_toldStandardStep = -1;
    // The painted mapping and node points go with the result: the cursor shows no
    // coordinates until a result is painted again.
    cTransformer.reset();
    m_scenes = {};
    nZoom = 0;
    cMeshBounds = {};
    cViewWindow = {};
    cDocument->setWindow({});
    for (QScrollBar *bar : scrScroll) {
        const QSignalBlocker blocker(bar);
        bar->setEnabled(false);
        bar->setValue(0);
        bar->setPageStep(100);
    }
    for (QLabel *panel : m_panels)
        panel->clear();
    UpdateToolStates(false);
    UpdateCaption();
    ClearView();
}

void frmMain::FirstStep(const QString &strCommandLine, bool bNameUsable)
{
    m_started = true;
    // The movie writer is made once the start has succeeded: its release stores the
    // compressor choice, and a failed start stores nothing.
    if (!cAviWriter)
        cAviWriter = std::make_unique<clsAviWriter>();
    BuildAddInMenu();
    BuildToolsMenu();
    cDocument->setScaleMode(gSettings.ScaleMode);

    if (gSettings.RestoreWindowStatus) {
        switch (gSettings.WindowState) {
        // A start always shows a window: one closed minimised comes back as a normal window
        // at the placement recorded with it.
        case 0:
        case 1: {
            setWindowState(Qt::WindowNoState);
            const gdi::RECT &pos = gSettings.WindowPos;
            const int dpiX = logicalDpiX();
            const int dpiY = logicalDpiY();
            QSize size(twipsToPixels(pos.Right, dpiX), twipsToPixels(pos.Bottom, dpiY));
            if (size.width() <= 0 || size.height() <= 0)
                size = this->size();
            const QRect placement = fittedToScreen(twipsToPixels(pos.Left, dpiX), twipsToPixels(pos.Top, dpiY),
                                                   size.width(), size.height());
            move(placement.topLeft());
            resize(placement.size());
            break;
        }
        case 2:
            setWindowState(Qt::WindowMaximized);
            break;
        default:
            break;
        }
    }

    rememberPlacement();

    QString path = strCommandLine;
    if (path.isEmpty() && gSettings.RestoreLastFile && cRecentFiles.Count() > 0)
        path = cRecentFiles.Item(0);
    // The message names the file that was not opened; a name that is no UTF-8 shows its
    // bytes as replacement characters, so the user sees which file that was.
    if (!path.isEmpty() && bNameUsable && QFileInfo(path).isFile())
        OpenResult(path);
    else if (!path.isEmpty())
        mdApplication::ShowMessage(QStringLiteral("無効なパラメータです。\r\n") + path,
                                   vb::vbCritical | vb::vbOKOnly);
}

bool frmMain::IsOpen() const
{
    return !mdVelornResultModel::IsResultClosed(gResultModel);
}

void frmMain::Form_Resize()
{
    mdApplication::SetGraphWindowsVisible(!isMinimized());
    if (isMinimized())
        return;
    // Without the status bar the view container takes the whole inner height.
    statusBar()->setVisible(gSettings.Statusbar);
}

void frmMain::rememberPlacement()
{
    // Minimised from maximised counts as maximised: a start brings a window back as it was
    // before it was minimised.
    m_windowState = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    const int dpiX = logicalDpiX();
    const int dpiY = logicalDpiY();
    m_windowPos = gdi::RECT{pixelsToTwips(x(), dpiX), pixelsToTwips(y(), dpiY), pixelsToTwips(width(), dpiX),
                            pixelsToTwips(height(), dpiY)};
}

void frmMain::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    rememberPlacement();
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    rememberPlacement();
    Form_Resize();
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        rememberPlacement();
        Form_Resize();
    }
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // The menu bar keeps its own arrow keys for opening and walking its menus.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this && !qobject_cast<QMenuBar *>(watched)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (Form_KeyDown(key->key(), key->modifiers()))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool frmMain::Form_KeyDown(int key, Qt::KeyboardModifiers shift)
{
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    bar::Tool *step = m_bar->tool(QStringLiteral("miDrawStep"));
    if (!step)
        return false;
    const int last = step->listCount() - 1;
    const int current = step->listIndex();
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    int target = 0;
    if (key == Qt::Key_Up)
        target = ctrl ? 0 : std::max(current - 1, 0);
    else
        target = ctrl ? last : std::min(current + 1, last);
    if (last >= 0 && target != current)
        step->setListIndex(target);
    return true;
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // A running add-in module keeps the window, and everything it may use, alive.
    if (mdAddIn::IsAddinRunning()) {
        event->ignore();
        return;
    }
    // The first close during a slide show only ends the show.
    if (bSlideShow) {
        Actbar_ToolClick(m_bar->tool(QStringLiteral("miSlideStop")));
        event->ignore();
        return;
    }
    rememberPlacement();
    mdApplication::UnloadGraphWindows();
    // A close a signal asked for must not wait for an answer: its failures go to stderr.
    for (const QString &failure : saveSession()) {
        if (WorkProgress::ProgramEnding)
            mdApplication::TellOnStandardError(failure);
        else
            mdApplication::ShowMessage(failure, vb::vbCritical | vb::vbOKOnly);
    }
    if (m_started) {
        mdAddIn::TermAddinManager();
        // The save above stored the compressor choice; the release writes only what it
        // could not.
        cAviWriter.reset();
    }
    mdCallback::UnhookWindow(this);
    event->accept();
}

QStringList frmMain::saveSession()
{
    // After a failed start the settings were never loaded: storing them, or the recent
    // list, would overwrite what the registry holds with an empty record.
    if (!m_started || std::exchange(m_sessionSaved, true))
        return {};
    // Nothing temporary of a show is stored: a movie export or a show still running (the
    // program ends without a close) ends first, in memory, as a close would end it.
    endMovieExportState();
    if (bSlideShow)
        endSlideShowState();
    QStringList failures;
    if (IsOpen() && gSettings.AutoSave) {
        if (const QString failure = savePropertyFile(); !failure.isEmpty())
            failures.append(failure);
    }
    gSettings.WindowState = m_windowState;
    gSettings.WindowPos = m_windowPos;
    try {
        registry::WriteBatch batch;
        mdApplication::SaveSettings(gSettings);
        SaveRecentFiles();
        if (cAviWriter)
            cAviWriter->SaveCompressorSettings();
        if (registry::WriteFailure failure; !batch.commit(&failure))
            failures.append(mdApplication::SettingsNotSavedMessage(failure));
    } catch (const std::exception &error) {
        // A save cut short writes nothing: the hive stays as it was.
        failures.append(mdApplication::SettingsNotSavedMessage(QString::fromUtf8(error.what())));
    }
    // Earlier writes that failed, each said once: the close's own failure is often theirs.
    for (const QString &failure : mdApplication::TakeHeldSaveFailures()) {
        if (!failures.contains(failure))
            failures.append(failure);
    }
    return failures;
}

QString frmMain::savePropertyFile() const
{
    int error = 0;
    if (mdApplication::SavePropertyFile(gSettings, gResultModel, &error) || error == 0)
        return {};
    return mdApplication::PropertyFileNotSavedMessage(gResultModel.Path, error);
}
