// The graph window's life: loading, layout, closing and the public members that redraw.
#include "graph/frmGraph.h"

#include "core/PictureBox.h"
#include "core/mdTips.h"
#include "graph/GraphBarIcons.h"
#include "graph/clsPlot.h"

#include <QApplication>
#include <QCloseEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>

#include <algorithm>

namespace {

// The window's size when it is loaded.
constexpr int kDesignWidth = 560;
// Includes the tool bar; the drawing area gets only the height left below it.
constexpr int kDesignHeight = 420;
// The series list's place over the drawing area.
constexpr int kListWidth = 180;
constexpr int kListHeight = 220;

} // namespace

// The controls have to exist before the engine is given the picture of picScreen and before the
// first layout. mainForm is not the Qt parent; it is held in a QPointer, which becomes null if
// that window is destroyed first.
frmGraph::frmGraph(QWidget *mainForm)
    : QWidget(nullptr), cPlotter(std::make_unique<clsPlot>()), m_mainForm(mainForm)
{
    setObjectName(QStringLiteral("frmGraph"));
    // Closing deletes the object, so it must be created with new, and a plain pointer to it
    // dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("グラフウィンドウ"));
    createControls();
    connect(cPlotter.get(), &clsPlot::EndPaint, this,
            [this](gdi::DeviceContext &hDC) { cPlotter_EndPaint(hDC); });
    // The engine keeps drawing into a picture owned by a child widget. Members are destroyed
    // before the QWidget base deletes the children, so the engine goes first.
    cPlotter->sethDrawDC(&picScreen->Picture());

    resize(kDesignWidth, kDesignHeight);
    // Top-most from its first showing, which activates it; placed once its frame is known.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
    mdTips::CenterFormThird(*this);
    Form_Resize();
}

// Defined here, where clsPlot is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
frmGraph::~frmGraph() = default;

// The tool bar comes first because its size hint gives the top edge of the series list.
void frmGraph::createControls()
{
    tbGeneral = new QToolBar(this);
    tbGeneral->setObjectName(QStringLiteral("tbGeneral"));
    tbGeneral->setIconSize(QSize(16, 16));
    tbGeneral->setMovable(false);
    // The key serves as icon name, as object name of the action and as the argument of
    // tbGeneral_ButtonClick, so renaming one affects all three.
    struct Button
    {
        const char *key;
        const char *tip;
    };
    const Button buttons[] = {
        {"save", "保存"},
        {"print", "印刷"},
        {"copy", "テキストコピー"},
        {"image", "イメージコピー"},
        {"style", "グラフスタイル設定"},
        {"legend", "系列表示設定"},
    };
    for (const Button &button : buttons) {
        const QString key = QString::fromLatin1(button.key);
        QAction *action = tbGeneral->addAction(GraphBarIcons::icon(key), QString::fromUtf8(button.tip));
        action->setObjectName(key);
        action->setToolTip(QString::fromUtf8(button.tip));
        connect(action, &QAction::triggered, this, [this, key] { tbGeneral_ButtonClick(key); });
    }
    // The tool bar is the parent of its actions, which is why the search by object name finds this
    // one. The result is used without a null check, so the key "legend" must stay in the table
    // above.
    tbGeneral->findChild<QAction *>(QStringLiteral("legend"))->setCheckable(true);
    // At this point picScreen, lstLegend and mnuPopTop are still null, so the button states cannot
    // depend on them.
    UpdateButtonStates();

    picScreen = new PictureBox(this);
    picScreen->setObjectName(QStringLiteral("picScreen"));
    picScreen->installEventFilter(this);
    connect(picScreen, &PictureBox::resized, this, &frmGraph::picScreen_Resize);

    lstLegend = new QListWidget(this);
    lstLegend->setObjectName(QStringLiteral("lstLegend"));
    lstLegend->setGeometry(0, tbGeneral->sizeHint().height(), kListWidth, kListHeight);
    lstLegend->hide();
    // An item view receives its mouse events on the viewport, so a filter on the list itself would
    // not see these clicks.
    lstLegend->viewport()->installEventFilter(this);
    // itemChanged is also emitted when code changes an item, not only when the user ticks one.
    connect(lstLegend, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { lstLegend_ItemCheck(lstLegend->row(item)); });

    mnuPopTop = new QMenu(QStringLiteral("ポップアップ"), this);
    mnuPopTop->setObjectName(QStringLiteral("mnuPopTop"));
    const char *const entries[] = {"全系列を描画(&A)", "全系列を描画しない(&N)"};
    // The index is captured by value and counts from 1, as mnuPop_Click expects; the text array
    // counts from 0.
    for (int32_t index = 1; index <= 2; ++index) {
        QAction *entry = mnuPopTop->addAction(QString::fromUtf8(entries[index - 1]));
        entry->setObjectName(QStringLiteral("mnuPop_%1").arg(index));
        connect(entry, &QAction::triggered, this, [this, index] { mnuPop_Click(index); });
    }
}

void frmGraph::Form_Resize()
{
    const int top = tbGeneral->sizeHint().height();
    tbGeneral->setGeometry(0, 0, width(), top);
    // The height is held at 0 when the window is lower than the tool bar: 20 pixels less a bar of
    // 30 would otherwise give -10.
    picScreen->setGeometry(0, top, width(), std::max(height() - top, 0));
    // The list overlaps the drawing area and has to stay above it.
    lstLegend->raise();
}

void frmGraph::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmGraph::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Deletion is deferred, so a closed window can still be among the top-level widgets. If two
    // graph windows close in quick succession, this flag keeps the second from counting the first
    // as open.
    m_unloaded = true;
    // The main window gets the activation back when no other graph window is open; the
    // other top-level widgets (menus, pop-ups, tool tips) do not count.
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool othersOpen = std::any_of(windows.begin(), windows.end(), [this](QWidget *window) {
        const auto *graph = qobject_cast<frmGraph *>(window);
        return graph && graph != this && !graph->m_unloaded;
    });
    // It is activated once this window has gone, which would otherwise take the
    // activation with it.
    if (!othersOpen && m_mainForm) {
        // The main window is also the receiver of the queued call, so Qt drops the call if that
        // window is destroyed before it runs.
        QMetaObject::invokeMethod(
            m_mainForm.data(),
            [mainForm = m_mainForm] {
                if (mainForm) {
                    mainForm->activateWindow();
                    mainForm->setFocus();
                }
            },
            Qt::QueuedConnection);
    }
}

// Watches the drawing area and the list's viewport for button releases. The event is passed on to
// the base class in every case, so the widgets still handle it themselves.
bool frmGraph::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (watched == picScreen && mouse->button() == Qt::LeftButton) {
        picScreen_Click();
    } else if (watched == lstLegend->viewport()) {
        // button() names the one button that was released, so the value is 1, 2 or, for another
        // button, 0, but not 3.
        const int32_t button = (mouse->button() == Qt::LeftButton ? 1 : 0)
                               | (mouse->button() == Qt::RightButton ? 2 : 0);
        const Qt::KeyboardModifiers modifiers = mouse->modifiers();
        // The modifiers add up as bits: Shift with Alt gives 1 + 4 = 5.
        const int32_t shift = (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0)
                              | (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0)
                              | (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
        const QPoint at = mouse->position().toPoint();
        lstLegend_MouseUp(button, shift, at.x(), at.y());
    }
    return QWidget::eventFilter(watched, event);
}

// Calls the redraw directly, because a change of settings leaves the size as it is and no resize
// signal would come.
void frmGraph::LayoutChanged()
{
    picScreen_Resize();
}
