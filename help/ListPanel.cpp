// The list control's items, properties, selection and events.
#include "help/ListPanel.h"

#include "core/SelectionSortOrder.h"
#include "platform/gdi/Gdi.h"
#include "platform/vb/MsgBox.h"
#include "platform/vb/Runtime.h"

#include <QCollator>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace {

// The codes are bits that add up: left and right held together give 3. A button outside these
// three adds nothing, so a press of a side button alone is reported as 0.
int16_t buttonCode(Qt::MouseButtons buttons)
{
    return int16_t(((buttons & Qt::LeftButton) ? 1 : 0) | ((buttons & Qt::RightButton) ? 2 : 0)
                   | ((buttons & Qt::MiddleButton) ? 4 : 0));
}

int16_t shiftCode(Qt::KeyboardModifiers modifiers)
{
    return int16_t(((modifiers & Qt::ShiftModifier) ? 1 : 0) | ((modifiers & Qt::ControlModifier) ? 2 : 0)
                   | ((modifiers & Qt::AltModifier) ? 4 : 0));
}

// A MouseDown handler may have put any number into the coordinate. When vb::CLng yields no value,
// the result is the end of the int32_t range on the number's side, so the hit test still gets a
// defined position.
int32_t nearest(float value)
{
    return vb::CLng(value).value_or(value < 0 ? std::numeric_limits<int32_t>::min()
                                              : std::numeric_limits<int32_t>::max());
}

} // namespace

ListPanel::ListPanel(QWidget *parent)
    : QWidget(parent)
{
    picList = new QFrame(this);
    picList->setObjectName(QStringLiteral("picList"));
    picList->setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only while a button is held; with it MouseMove is also
    // raised with Button 0.
    picList->setMouseTracking(true);
    picList->setAutoFillBackground(true);
    // picList is a plain QFrame, so its painting, mouse, focus and keys are all handled in
    // eventFilter.
    picList->installEventFilter(this);
    // Focus given to the control lands on picList, whose FocusIn and FocusOut keep m_hasFocus up
    // to date.
    setFocusProxy(picList);

    Scrlbar = new QScrollBar(Qt::Vertical, picList);
    Scrlbar->setObjectName(QStringLiteral("Scrlbar"));
    // A click on the bar must not take the focus, and with it the arrow keys, away from picList.
    Scrlbar->setFocusPolicy(Qt::NoFocus);
    Scrlbar->setEnabled(false);
    Scrlbar->hide();
    // A change of the value (also while the thumb is dragged) repaints the items only.
    connect(Scrlbar, &QScrollBar::valueChanged, this, [this] { PaintList(); });

    // Both calls use picList, and applyFrame also lays out the surface, so they come after the
    // child widgets exist.
    setBackColor(gdi::GetSysColor(gdi::COLOR_WINDOW));
    applyFrame();
}

ListPanel::~ListPanel() = default;

// Nine points at 96 pixels per inch give 9 * 96 / 72 = 12. The result is 0 when the size does not
// convert to a whole number.
int32_t ListPanel::GetPixelFontSize(const QPaintDevice &device, float Size_Point)
{
    const std::optional<int32_t> points = vb::CLng(Size_Point);
    return points ? gdi::MulDiv(*points, device.logicalDpiY(), 72) : 0;
}

void ListPanel::AboutBox()
{
    vb::MsgBox(QStringLiteral("ListPanel") + QStringLiteral(" Control version ") + QStringLiteral("1.02a")
                   + QStringLiteral("\r\nAn owner-drawn list of titled items.")
                   + QStringLiteral("\r\nPart of Velorn."),
               vb::vbOKOnly, QStringLiteral("Version Information"));
}

// The scan is linear and compares whole fields, so an empty strValue finds the first item whose
// field is empty.
int32_t ListPanel::FindItem(int32_t ePropType, const QString &strValue) const
{
    const QString value = strValue.toLower();
    for (int32_t i = 0; i < ListCount(); ++i) {
        const ListPanelItem &item = m_items[size_t(i)];
        const QString &field = ePropType == 0 ? item.Text : ePropType == 1 ? item.Description : item.PrivateData;
        if (field.toLower() == value)
            return i;
    }
    return -1;
}

// An index of -1 is ignored as well, so this cannot clear the selection. The repaint comes before
// the signal, so a handler finds the list already updated.
void ListPanel::setListIndex(int32_t Index)
{
    if (!validIndex(Index))
        return;
    m_listIndex = Index;
    Refresh();
    emit Selected(m_listIndex);
}

// The selection is a position, not an item: with index 2 selected, an insertion at 0 leaves
// m_listIndex at 2, which is now the item formerly at 1.
void ListPanel::AddItem(const QString &strText, const QString &strDescription, const QImage &pic,
                        const QString &strPrivateData, int32_t Index)
{
    ListPanelItem item{strText, strDescription, strPrivateData, pic};
    if (Index < 0 || Index >= ListCount())
        m_items.push_back(std::move(item));
    else
        m_items.insert(m_items.begin() + Index, std::move(item));
    // Every addition to an enabled, sorted list sorts it whole, and Index then hardly matters.
    // Items added while the control is disabled wait for the sort in changeEvent.
    if (isEnabled() && m_sorted)
        SortItems();
    Refresh();
}

void ListPanel::RemoveItem(int32_t Index)
{
    if (!validIndex(Index))
        return;
    m_items.erase(m_items.begin() + Index);
    // With 3 selected, removing item 1 makes the selection 2, still the same item; removing item 3
    // leaves none. Selected is not raised for either.
    if (m_listIndex == Index)
        m_listIndex = -1;
    else if (m_listIndex > Index)
        --m_listIndex;
    if (m_items.empty())
        m_listIndex = -1;
    Refresh();
}

void ListPanel::Clear()
{
    m_items.clear();
    m_listIndex = -1;
    Refresh();
}

QString ListPanel::ListText(int32_t Index) const
{
    return validIndex(Index) ? m_items[size_t(Index)].Text : QString();
}

void ListPanel::setListText(int32_t Index, const QString &text)
{
    if (!validIndex(Index))
        return;
    m_items[size_t(Index)].Text = text;
    Refresh();
}

QString ListPanel::ListDescription(int32_t Index) const
{
    return validIndex(Index) ? m_items[size_t(Index)].Description : QString();
}

void ListPanel::setListDescription(int32_t Index, const QString &text)
{
    if (!validIndex(Index))
        return;
    m_items[size_t(Index)].Description = text;
    Refresh();
}

QString ListPanel::ListPrivateData(int32_t Index) const
{
    return validIndex(Index) ? m_items[size_t(Index)].PrivateData : QString();
}

void ListPanel::setListPrivateData(int32_t Index, const QString &text)
{
    // Private data is never drawn, so no repaint is needed.
    if (validIndex(Index))
        m_items[size_t(Index)].PrivateData = text;
}

QImage ListPanel::ListPicture(int32_t Index) const
{
    return validIndex(Index) ? m_items[size_t(Index)].Picture : QImage();
}

void ListPanel::setListPicture(int32_t Index, const QImage &pic)
{
    if (!validIndex(Index))
        return;
    m_items[size_t(Index)].Picture = pic;
    Refresh();
}

void ListPanel::setAppearance(int32_t value)
{
    m_appearance = value;
    applyFrame();
    setBackColor(m_backColor);
}

void ListPanel::setBackColor(int32_t color)
{
    m_backColor = color;
    QPalette palette = picList->palette();
    palette.setColor(QPalette::Window, gdi::toQColor(color));
    picList->setPalette(palette);
}

void ListPanel::setBorderStyle(int32_t value)
{
    // The surface takes no border but none and a single one.
    if (value != 0 && value != 1)
        return;
    m_borderStyle = value;
    applyFrame();
}

void ListPanel::setPictureExtent(int32_t value)
{
    m_pictureExtent = value;
    Refresh();
}

// Switching off leaves the present order. While the control is disabled only the flag is stored,
// and enabling it does the sort.
void ListPanel::setSorted(bool value)
{
    m_sorted = value;
    if (value && isEnabled()) {
        SortItems();
        Refresh();
    }
}

void ListPanel::applyFrame()
{
    if (m_borderStyle == 0) {
        picList->setFrameStyle(QFrame::NoFrame);
    } else if (m_appearance == 0) {
        picList->setFrameStyle(QFrame::Box | QFrame::Plain);
        picList->setLineWidth(1);
    } else {
        picList->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        picList->setLineWidth(2);
    }
    // The frame's width changes the room inside it without a resize event, so the layout is redone
    // here.
    picList_Resize();
}

// A selection sort by title (the smallest title of the rest moves to the front by
// an exchange; of equal titles the earliest is taken), replayed in n log n.
void ListPanel::SortItems()
{
    // m_listIndex is not adjusted: after a sort the same position is selected, whichever item now
    // stands there.
    const size_t n = m_items.size();
    if (n < 2)
        return;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // One key per item is built up front, so the comparisons need not collate the titles again.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(n);
    // Folded first: in the C locale the keys would otherwise keep the letter case.
    for (const ListPanelItem &item : m_items)
        keys.push_back(collator.sortKey(item.Text.toCaseFolded()));
    // The order lists old positions in their new sequence. Equal titles may swap: for "b", "B",
    // "a" the exchange puts "a" first and the first "b" last, giving 2, 1, 0.
    const std::vector<size_t> order =
        SelectionSortOrder(SortRanks(n, [&keys](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; }));
    std::vector<ListPanelItem> sorted;
    sorted.reserve(n);
    // Each old position occurs once in the order; a repeated one would move from an item already
    // emptied.
    for (size_t from : order)
        sorted.push_back(std::move(m_items[from]));
    m_items = std::move(sorted);
}

void ListPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        if (m_sorted)
            SortItems();
        Refresh();
    }
}

void ListPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A changed size sends picList its own Resize event, which reaches picList_Resize through the
    // filter.
    picList->setGeometry(0, 0, width(), height());
    Refresh();
}

// Returning true ends the event here; false lets the frame handle it too.
bool ListPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != picList)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        picList_Paint();
        return false; // the frame draws its border over the picture
    case QEvent::Resize:
        picList_Resize();
        return false;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        m_hasFocus = event->type() == QEvent::FocusIn;
        Refresh();
        return false;
    case QEvent::MouseButtonPress:
        picList_MouseDown(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseButtonDblClick:
        // The second press of a double-click raises DblClick in place of MouseDown, and
        // its release no Click.
        m_doubleClicked = true;
        emit DblClick();
        return true;
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Event positions count from picList's corner, border included; subtracting the client
        // area's corner gives the coordinates the signals promise.
        const QPointF at = mouse->position() - ClientRect().topLeft();
        float x = float(at.x());
        float y = float(at.y());
        if (event->type() == QEvent::MouseMove) {
            raiseMouse(&ListPanel::MouseMove, mouse, x, y);
        } else {
            raiseMouse(&ListPanel::MouseUp, mouse, x, y);
            // A double-click thus raises MouseDown, MouseUp, Click, DblClick, MouseUp. A left
            // press released outside the surface raises MouseUp but no Click.
            const bool click = mouse->button() == Qt::LeftButton && !m_doubleClicked
                               && picList->rect().contains(mouse->position().toPoint());
            m_doubleClicked = false;
            if (click)
                emit Click();
        }
        return true;
    }
    case QEvent::KeyPress:
        picList_KeyDown(static_cast<QKeyEvent *>(event));
        return event->isAccepted();
    default:
        return false;
    }
}

// x and y are passed by reference, so a directly connected handler can change the caller's values;
// only picList_MouseDown goes on to use them. For a release, button() is the one let go.
void ListPanel::raiseMouse(void (ListPanel::*signal)(int16_t, int16_t, float &, float &), QMouseEvent *event,
                           float &x, float &y)
{
    // A press reports the button pressed; moves and releases report the buttons held.
    const Qt::MouseButtons buttons =
        event->type() == QEvent::MouseMove ? event->buttons() : Qt::MouseButtons(event->button());
    (this->*signal)(buttonCode(buttons), shiftCode(event->modifiers()), x, y);
}

void ListPanel::picList_MouseDown(QMouseEvent *event)
{
    const QPointF at = event->position() - ClientRect().topLeft();
    float x = float(at.x());
    float y = float(at.y());
    raiseMouse(&ListPanel::MouseDown, event, x, y);
    m_hasFocus = true;
    // Read after the MouseDown signal, so a selection its handler makes already counts as the
    // previous one.
    const int32_t previous = m_listIndex;
    // HitTest runs before the assignment, while the old selection is still the taller item. A
    // point on no item gives -1 and clears the selection.
    m_listIndex = HitTest(nearest(x), nearest(y));
    // Raised even when the selection stays the same; a handler gets the new index from
    // ListIndex().
    emit Selected(previous);
    if (m_listIndex != previous)
        Refresh();
}

void ListPanel::picList_KeyDown(QKeyEvent *event)
{
    // Keys the list does not use go on to the dialog (Enter, Escape).
    const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    // Set before the early return, so the arrows are used up even when nothing is selected; they
    // do not start a selection.
    event->setAccepted(arrow);
    if (m_listIndex < 0)
        return;
    const int32_t previous = m_listIndex;
    // Both directions stop at the ends: in a list of five, Down at index 4 stays at 4 and raises
    // no Selected.
    if (event->key() == Qt::Key_Up)
        m_listIndex = std::max(m_listIndex - 1, 0);
    else if (event->key() == Qt::Key_Down)
        m_listIndex = std::min(m_listIndex + 1, ListCount() - 1);
    m_hasFocus = true;
    Refresh();
    if (m_listIndex != previous)
        emit Selected(m_listIndex);
}
