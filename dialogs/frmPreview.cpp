// The print preview window, built in code: a strip of buttons and page names above a
// frame that holds the rendered page.
#include "dialogs/frmPreview.h"

#include "core/AppSettings.h"
#include "core/mdTips.h"
#include "core/PictureBox.h"
#include "dialogs/frmPageLayout.h"
#include "platform/drawlib/Document.h"
#include "platform/drawlib/PreviewTarget.h"
#include "platform/drawlib/PrinterPage.h"
#include "platform/vb/MsgBox.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kScreenInset = 8; // picScreen's distance from the container's edges
// How long the container's size must hold before the page is rendered anew.
constexpr int kSettleMs = 120;

} // namespace

// Builds the window without rendering anything. The caller sets the document with setDocPlotter
// and then calls FirstStep, which makes the page. Later renders come from a resize or a changed
// page setup.
frmPreview::frmPreview(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("印刷プレビュー"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);

    picTools = new QWidget(this);
    picTools->setObjectName(QStringLiteral("picTools"));
    auto *tools = new QHBoxLayout(picTools);
    const char *const captions[] = {"印刷(&P)", "ページ設定(&U)...", "閉じる(&X)"};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(QString::fromUtf8(captions[i]), picTools);
        button->setObjectName(QStringLiteral("Command1_%1").arg(i));
        // In a dialog, Enter would otherwise press an auto-default button, and the first one here
        // prints.
        button->setAutoDefault(false);
        tools->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    auto *Image1 = new QLabel(picTools);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QIcon::fromTheme(QStringLiteral("document-print"), style()->standardIcon(QStyle::SP_ComputerIcon))
                          .pixmap(16, 16));
    lblPrinter = new QLabel(QStringLiteral("プリンタの名称"), picTools);
    lblPrinter->setObjectName(QStringLiteral("lblPrinter"));
    lblPaper = new QLabel(picTools);
    lblPaper->setObjectName(QStringLiteral("lblPaper"));
    tools->addSpacing(16);
    tools->addWidget(Image1);
    tools->addWidget(lblPrinter);
    tools->addSpacing(16);
    tools->addWidget(lblPaper);
    tools->addStretch();

    auto *container = new QFrame(this);
    container->setObjectName(QStringLiteral("picContainer"));
    container->setFrameShape(QFrame::Panel);
    container->setFrameShadow(QFrame::Sunken);
    picContainer = container;
    picScreen = new PictureBox(picContainer);
    picScreen->setObjectName(QStringLiteral("picScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(picTools);
    layout->addWidget(picContainer, 1);

    m_renderTimer = new QTimer(this);
    m_renderTimer->setObjectName(QStringLiteral("tmrRender"));
    // Each start() begins the wait again, so a drag that resizes the container many times renders
    // once, 120 ms after the last change.
    m_renderTimer->setSingleShot(true);
    m_renderTimer->setInterval(kSettleMs);
    connect(m_renderTimer, &QTimer::timeout, this, &frmPreview::DrawPreview);
    picContainer->installEventFilter(this);

    resize(800, 600);
    mdTips::CenterForm(*this);
}

frmPreview::~frmPreview() = default;

// Only stores the pointer, which the window does not own. The document must outlive its use here,
// and FirstStep has to follow for a page to appear.
void frmPreview::setDocPlotter(drawlib::Document *document)
{
    m_document = document;
}

void frmPreview::setMainWindow(QWidget *window)
{
    m_mainWindow = window;
    if (!window)
        return;
    const Qt::WindowStates state = window->windowState();
    setWindowState(state);
    // Only a normal window's geometry is a useful size to copy. The mask is tested rather than
    // comparing with the normal state, because the state can also carry the active flag.
    if (!(state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        setGeometry(window->geometry());
}

// Runs when the preview starts and again after each accepted page setup. It replaces the page,
// sets its margins, updates the labels and renders, in that order, since the render reads the
// page.
void frmPreview::FirstStep()
{
    if (!m_document)
        return;
    const PageSettings &settings = gSettings.Page;
    auto page = m_document->CreatePrinterPage(settings.Printer, settings.Orientation, settings.PaperSize);
    // Without a page the labels and the picture keep what they showed.
    if (!page) {
        // Dropping the old page stops later resizes from rendering outdated settings and makes the
        // print button report an error instead of printing it.
        cPage.reset();
        return;
    }
    cPage = std::move(page);
    cPage->setPageOption(1);
    const gdi::RECT &margin = settings.Margin;
    // The settings hold tenths of a millimetre and the page takes millimetres: a stored 150
    // becomes 15.0.
    cPage->Margins().SetRect(float(margin.Left * 0.1), float(margin.Top * 0.1), float(margin.Right * 0.1),
                             float(margin.Bottom * 0.1));
    lblPrinter->setText(cPage->PrinterName());
    // Looks up the code that the page itself reports, not the one in the settings. If the
    // printer's list has no such code, the label keeps its text.
    if (const auto paper = cPage->Papers().ItemByCode(cPage->PaperSize()))
        lblPaper->setText(paper->Name());
    DrawPreview();
}

void frmPreview::DrawPreview()
{
    // A render that is still waiting would only repeat this one. Stopping the timer matters when
    // FirstStep calls directly.
    m_renderTimer->stop();
    if (!m_document || !cPage)
        return;
    picScreen->ClearPicture();
    auto target = m_document->CreatePreviewTarget(*picScreen, picScreen->Picture());
    m_document->PrintPreview(*target, *cPage);
    // The target is destroyed before the repaint is requested, so nothing still holds the picture
    // for drawing when it is shown.
    target.reset();
    picScreen->update();
}

bool frmPreview::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed. It goes on to the base class, so the container still handles its
    // own resize.
    if (watched == picContainer && event->type() == QEvent::Resize)
        picContainer_Resize();
    return QDialog::eventFilter(watched, event);
}

// Fits the picture inside the frame with 8 pixels free on each side: a client area of 780 by 500
// gives a picture of 764 by 484. At 16 pixels or less in either direction the geometry is left
// alone, but a render is still scheduled.
void frmPreview::picContainer_Resize()
{
    // A minimised window shows nothing, so neither the picture's size nor its contents are
    // touched.
    if (isMinimized())
        return;
    const QRect client = picContainer->contentsRect();
    const int width = client.width() - 2 * kScreenInset;
    const int height = client.height() - 2 * kScreenInset;
    // Too small for the border: the picture keeps its place and size.
    if (width > 0 && height > 0)
        picScreen->setGeometry(client.left() + kScreenInset, client.top() + kScreenInset, width, height);
    m_renderTimer->start();
}

// index is the button's place in the captions array: 0 prints, 1 opens the page setup, and 2
// closes through the default branch.
void frmPreview::Command1_Click(int index)
{
    switch (index) {
    case 0: {
        if (!m_document)
            return;
        // A page that could not be made is never printed; a refused job is reported as the
        // print command reports it.
        const QString cannotOpen = QStringLiteral("プリンタを開くことができません。\r\n") + gSettings.Page.Printer;
        if (!cPage || !m_document->PrintPage(*cPage, 0))
            vb::MsgBox(cannotOpen, vb::vbCritical | vb::vbOKOnly);
        break;
    }
    case 1:
        ShowPageLayout();
        break;
    default:
        close();
        break;
    }
}

// An accepted dialog has already written gSettings.Page, so FirstStep reads the new values. After
// a cancel the current page and picture stay.
void frmPreview::ShowPageLayout()
{
    frmPageLayout dialog(this);
    dialog.setDocPlotter(m_document);
    dialog.exec();
    if (dialog.OkSelect())
        FirstStep();
}
