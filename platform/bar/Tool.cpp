// One command of the menu and tool-bar control and the QActions that show it.
#include "platform/bar/Tool.h"

#include "platform/bar/ActiveBar.h"
#include "platform/bar/ComboList.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QWidgetAction>

namespace bar {

Tool::Tool(ActiveBar *bar, int32_t id, const QString &name, ToolKind kind)
    : QObject(bar), m_bar(bar), m_id(id), m_name(name), m_kind(kind)
{
    setObjectName(name);
    // The other kinds have no list, and the list methods test for that: they report 0 entries or
    // an empty text, and ignore additions.
    if (kind == ToolKind::Combo)
        m_list = new ComboList(this);
}

Tool::~Tool() = default;

void Tool::setEnabled(bool enabled)
{
    // The fields hold the tool's state and the actions are copies of it. A setter that changes
    // what is shown must end in refreshAll, or existing placements keep the old look.
    m_enabled = enabled;
    refreshAll();
}

void Tool::setChecked(bool checked)
{
    m_checked = checked;
    refreshAll();
}

void Tool::setVisible(bool visible)
{
    m_visible = visible;
    refreshAll();
}

void Tool::setCaption(const QString &caption)
{
    m_caption = caption;
    refreshAll();
}

void Tool::setMenuText(const QString &text)
{
    m_menuText = text;
    refreshAll();
}

void Tool::setDescription(const QString &description)
{
    // No action shows the description, so there is nothing to refresh.
    m_description = description;
}

void Tool::setShortcut(const QKeySequence &key)
{
    m_shortcut = key;
    refreshAll();
}

void Tool::setImage(const QImage &image, int32_t transparentColor)
{
    if (image.isNull()) {
        m_image = QIcon();
    } else {
        // This format stores each pixel as one 32-bit QRgb, which the scan line loop below relies
        // on.
        QImage picture = image.convertToFormat(QImage::Format_ARGB32);
        // A negative colour means that nothing is made transparent.
        if (transparentColor >= 0) {
            // The colour carries red in its lowest byte: 0x0000FF gives red 255 and becomes
            // 0xFF0000 in QRgb order. The mask drops alpha, so pixels are compared by colour
            // alone.
            const QRgb key = qRgb(transparentColor & 0xFF, (transparentColor >> 8) & 0xFF,
                                  (transparentColor >> 16) & 0xFF) & RGB_MASK;
            for (int y = 0; y < picture.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
                for (int x = 0; x < picture.width(); ++x) {
                    if ((line[x] & RGB_MASK) == key)
                        line[x] = 0;
                }
            }
        }
        m_image = QIcon(QPixmap::fromImage(picture));
    }
    refreshAll();
}

void Tool::setSubBand(Band *band)
{
    // Kept for placements made later, as createAction reads it; the loop updates those that exist.
    // A band that is not a pop-up has no menu(), so it clears the sub-menu just as nullptr does.
    m_subBand = band;
    for (const Placement &placement : std::as_const(m_placements))
        placement.action->setMenu(band ? band->menu() : nullptr);
}

int Tool::listCount() const
{
    return m_list ? m_list->count() : 0;
}

QString Tool::listItem(int index) const
{
    return m_list ? m_list->entry(index) : QString();
}

void Tool::listAdd(const QString &entry)
{
    if (!m_list)
        return;
    // The new entry goes to the end, so m_listIndex still points at the same one.
    m_list->add(entry);
    // A combo box selects the first entry put into its empty list.
    syncCombos();
}

void Tool::listClear()
{
    listFill(0, {}, {});
}

void Tool::listFill(int count, std::function<QString(int)> entry, std::function<int(const QString &, int)> find)
{
    if (!m_list)
        return;
    m_list->fill(count, std::move(entry), std::move(find));
    // The old index may lie outside the new list, so the selection is dropped. Unlike
    // setListIndex, this raises no comboChange.
    m_listIndex = -1;
    syncCombos();
}

bool Tool::setListIndex(int32_t index)
{
    // -1 clears the selection. With 3 entries, -1 to 2 are accepted and 3 is refused without a
    // signal; a tool without a list accepts just -1.
    if (index < -1 || index >= listCount())
        return false;
    m_listIndex = index;
    // Brings the boxes on all bands into line before the signal, so a handler finds them agreeing.
    // The signal is raised even if the index is the same as before.
    syncCombos();
    emit m_bar->comboChange(this);
    return true;
}

QList<QAction *> Tool::actions() const
{
    QList<QAction *> result;
    for (const Placement &placement : m_placements)
        result.append(placement.action);
    return result;
}

bool Tool::eventFilter(QObject *watched, QEvent *event)
{
    // Combo widgets take the pointer from their band, so they report hints themselves.
    if (event->type() == QEvent::Enter)
        m_bar->setHintTool(this);
    else if (event->type() == QEvent::Leave)
        m_bar->setHintTool(nullptr);
    return QObject::eventFilter(watched, event);
}

QAction *Tool::createAction(Band *band, const QString &text)
{
    Placement placement;
    placement.band = band;
    placement.text = text;
    // On a menu bar a combo tool gets a plain action and no box.
    if (m_kind == ToolKind::Combo && band->kind() != BandKind::MenuBar) {
        auto *widgetAction = new QWidgetAction(this);
        // Every placement has a box of its own, but all of them share the tool's one list model.
        auto *combo = new ListCombo(m_list);
        combo->setObjectName(m_name);
        combo->setMinimumWidth(100);
        QWidget *shown = combo;
        if (band->kind() == BandKind::Popup) {
            // In a menu the list stands beside its menu text.
            shown = new QWidget;
            auto *layout = new QHBoxLayout(shown);
            layout->setContentsMargins(24, 1, 4, 1);
            placement.label = new QLabel(shown);
            placement.label->setBuddy(combo);
            layout->addWidget(placement.label);
            layout->addWidget(combo, 1);
        }
        // Watches the outer widget, so in a menu the label counts as part of the tool for hints
        // too.
        shown->installEventFilter(this);
        // The action takes ownership of the widget, so box and label go when releaseAction has the
        // action deleted.
        widgetAction->setDefaultWidget(shown);
        // activated comes from the user's choice and not from setCurrentIndex, so syncing the
        // boxes cannot lead back into setListIndex.
        connect(combo, &QComboBox::activated, this,
                [this](int index) { setListIndex(index); });
        placement.combo = combo;
        placement.action = widgetAction;
    } else {
        placement.action = new QAction(this);
    }
    QAction *action = placement.action;
    action->setObjectName(m_name);
    if (m_subBand)
        action->setMenu(m_subBand->menu());
    connect(action, &QAction::triggered, this, [this, action] {
        // Qt has already flipped a checkable action; the program owns the mark.
        action->setChecked(m_checked);
        emit m_bar->toolClick(this);
    });
    connect(action, &QAction::hovered, this, [this] { m_bar->setHintTool(this); });
    m_placements.append(placement);
    refresh(placement);
    // A box given a list that already has entries selects the first by itself; this puts the
    // tool's own index back, which may be -1.
    if (placement.combo)
        placement.combo->setCurrentIndex(m_listIndex);
    return action;
}

void Tool::releaseAction(QAction *action)
{
    // The placement is dropped at once, so later refreshes pass the action by and Band::remove can
    // tell whether any placement is left.
    for (qsizetype i = 0; i < m_placements.size(); ++i) {
        if (m_placements.at(i).action == action) {
            m_placements.removeAt(i);
            break;
        }
    }
    // The action may be the one whose click is being handled right now.
    action->deleteLater();
}

QString Tool::textFor(const Placement &placement) const
{
    // The placement's own text wins. Otherwise a tool bar prefers the caption and a menu the menu
    // text, each falling back on the other: with caption "Open" and menu text "Open File", a tool
    // bar shows "Open" and a menu "Open File".
    QString text = placement.text;
    if (text.isEmpty()) {
        if (placement.band->kind() == BandKind::ToolBar)
            text = m_caption.isEmpty() ? m_menuText : m_caption;
        else
            text = m_menuText.isEmpty() ? m_caption : m_menuText;
    }
    return text;
}

void Tool::refresh(const Placement &placement) const
{
    QAction *action = placement.action;
    action->setEnabled(m_enabled);
    action->setVisible(m_visible);
    // Checkable only while checked: an unchecked tool is a plain entry that a click cannot tick.
    action->setCheckable(m_checked);
    action->setChecked(m_checked);
    action->setIcon(m_image);
    const QString text = textFor(placement);
    if (placement.label)
        placement.label->setText(text);
    // The part after the tab is drawn in the menu's shortcut column. The key is not set on the
    // action itself, so Qt does not run it in addition to the bar's key preview.
    if (placement.band->kind() == BandKind::Popup && !m_shortcut.isEmpty())
        action->setText(text + u'\t' + m_shortcut.toString(QKeySequence::NativeText));
    else
        action->setText(text);
    // An empty tip lets Qt derive it from the text shown.
    action->setToolTip(placement.text.isEmpty() ? m_caption : QString());
}

void Tool::refreshAll() const
{
    for (const Placement &placement : m_placements)
        refresh(placement);
}

void Tool::syncCombos() const
{
    for (const Placement &placement : m_placements) {
        if (!placement.combo)
            continue;
        // Holds back the box's index change signals, since the change comes from the tool and not
        // from the user.
        const QSignalBlocker blocker(placement.combo);
        placement.combo->setCurrentIndex(m_listIndex);
    }
}

} // namespace bar
