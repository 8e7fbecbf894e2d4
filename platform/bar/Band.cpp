// One band of the menu and tool-bar control over a QMenuBar, QToolBar or QMenu.
#include "platform/bar/Band.h"

#include "platform/bar/ActiveBar.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace bar {

// The bar owns the band, but the widget made below has no parent yet. Until a window adopts it,
// the band alone is responsible for deleting it.
Band::Band(ActiveBar *bar, const QString &name, const QString &caption, BandKind kind)
    : QObject(bar), m_bar(bar), m_name(name), m_caption(caption), m_kind(kind)
{
    setObjectName(name);
    switch (kind) {
    case BandKind::MenuBar:
        m_widget = new QMenuBar;
        break;
    case BandKind::ToolBar: {
        auto *toolBar = new QToolBar(caption);
        toolBar->setIconSize(QSize(16, 16));
        toolBar->setFloatable(false);
        // The user may close a tool bar from the window's bar menu, and open it again.
        connect(toolBar->toggleViewAction(), &QAction::triggered, this, [this](bool shown) {
            // Sets the flag directly, because setVisible(false) would also hide this toggle action
            // and leave the user no way to reopen the bar. The triggered signal comes from the
            // user's choice, so a bar shown or hidden through setVisible raises neither signal.
            m_visible = shown;
            if (shown)
                emit m_bar->bandOpen(this);
            else
                emit m_bar->bandClose(this);
        });
        m_widget = toolBar;
        break;
    }
    case BandKind::Popup: {
        auto *menu = new QMenu(caption);
        connect(menu, &QMenu::aboutToShow, this, [this] { emit m_bar->bandOpen(this); });
        connect(menu, &QMenu::aboutToHide, this, [this] { emit m_bar->bandClose(this); });
        m_widget = menu;
        break;
    }
    }
    m_widget->setObjectName(name);
    m_widget->installEventFilter(this);
}

// m_widget is a QPointer: once a window has destroyed the widget it reads null, and there is
// nothing left to delete.
Band::~Band()
{
    // A menu bar or tool bar handed to a window belongs to that window.
    if (m_widget && !m_widget->parent())
        delete m_widget;
}

void Band::setVisible(bool visible)
{
    m_visible = visible;
    if (QToolBar *bar = toolBar()) {
        // The user can close a band the program shows, never open one it hid.
        bar->toggleViewAction()->setVisible(visible);
        // A widget without a parent would appear as a window of its own, so until it stands in one
        // only m_visible is recorded.
        if (bar->parentWidget())
            bar->setVisible(visible);
    } else if (QMenuBar *menus = menuBar()) {
        if (menus->parentWidget())
            menus->setVisible(visible);
    } else if (!visible) {
        // A pop-up band opens through popupAtCursor or as a tool's sub-menu. Making it visible
        // just sets the flag, while hiding it also closes a menu that is open.
        menu()->hide();
    }
}

Tool *Band::tool(int position) const
{
    return position >= 0 && position < m_entries.size() ? m_entries.at(position).tool : nullptr;
}

QList<Tool *> Band::tools() const
{
    QList<Tool *> result;
    for (const Entry &entry : m_entries)
        result.append(entry.tool);
    return result;
}

Tool *Band::add(int32_t id, const QString &name, bool beginGroup)
{
    Tool *tool = m_bar->addTool(id, name);
    if (!tool)
        return nullptr;
    // Tells remove() to take the tool out of the bar together with its last placement. A tool that
    // is merely appended does not get this mark here.
    tool->m_addedByBand = true;
    append(tool, beginGroup);
    return tool;
}

void Band::append(Tool *tool, bool beginGroup, const QString &text)
{
    if (!tool || tool->bar() != m_bar)
        return;
    // Each call makes a fresh action that belongs to the tool, so one tool can stand on several
    // bands, or twice on this one.
    Entry entry{tool, tool->createAction(this, text), beginGroup};
    if (m_widget)
        m_widget->addAction(entry.action);
    // Comes after addAction because the separator is inserted before that action, and before the
    // append below so that the stored copy holds the separator pointer.
    placeSeparator(entry);
    m_entries.append(entry);
}

bool Band::remove(int position)
{
    if (position < 0 || position >= m_entries.size())
        return false;
    Entry entry = m_entries.takeAt(position);
    takeOff(entry);
    entry.tool->releaseAction(entry.action);
    // releaseAction has just dropped this placement, so an empty list means the tool stands on no
    // band. A tool added here and appended to a second band has two placements: the first removal
    // leaves one and the tool stays, the second takes it out of the bar.
    if (entry.tool->m_addedByBand && entry.tool->m_placements.isEmpty())
        m_bar->removeTool(entry.tool);
    return true;
}

bool Band::beginGroup(int position) const
{
    return position >= 0 && position < m_entries.size() && m_entries.at(position).beginGroup;
}

void Band::setBeginGroup(int position, bool beginGroup)
{
    if (position < 0 || position >= m_entries.size())
        return;
    m_entries[position].beginGroup = beginGroup;
    placeSeparator(m_entries[position]);
}

void Band::popupAtCursor()
{
    if (QMenu *popup = menu())
        popup->popup(QCursor::pos());
}

QWidget *Band::widget() const
{
    return m_widget;
}

QMenu *Band::menu() const
{
    // The cast gives nullptr for a band of another kind and also once the widget is gone; callers
    // use it to tell the kinds apart.
    return qobject_cast<QMenu *>(m_widget.data());
}

QMenuBar *Band::menuBar() const
{
    return qobject_cast<QMenuBar *>(m_widget.data());
}

QToolBar *Band::toolBar() const
{
    return qobject_cast<QToolBar *>(m_widget.data());
}

bool Band::eventFilter(QObject *watched, QEvent *event)
{
    // Hide counts as well as Leave, so a menu or bar that closes under the pointer does not leave
    // its hint standing.
    if (event->type() == QEvent::Leave || event->type() == QEvent::Hide)
        m_bar->setHintTool(nullptr);
    return QObject::eventFilter(watched, event);
}

void Band::placeSeparator(Entry &entry)
{
    // A menu bar shows no separators, though the entry keeps its flag. Calling this again with the
    // same state changes nothing, since both branches check for an existing separator.
    const bool shown = entry.beginGroup && m_kind != BandKind::MenuBar && m_widget;
    if (shown && !entry.separator) {
        entry.separator = new QAction(this);
        entry.separator->setSeparator(true);
        m_widget->insertAction(entry.action, entry.separator);
    } else if (!shown && entry.separator) {
        delete entry.separator;
        entry.separator = nullptr;
    }
}

void Band::takeOff(Entry &entry)
{
    // The action is only detached, because the tool owns it and releases it later; the separator
    // is the band's own and is deleted at once.
    if (m_widget)
        m_widget->removeAction(entry.action);
    delete entry.separator;
    entry.separator = nullptr;
}

} // namespace bar
