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
        if (bar->parentWidget())
            bar->setVisible(visible);
    } else if (QMenuBar *menus = menuBar()) {
        if (menus->parentWidget())
            menus->setVisible(visible);
    } else if (!visible) {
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
    tool->m_addedByBand = true;
    append(tool, beginGroup);
    return tool;
}

void Band::append(Tool *tool, bool beginGroup, const QString &text)
{
    if (!tool || tool->bar() != m_bar)
        return;
    m_entries.append({tool, tool->createAction(this, text), beginGroup});
    rebuild();
}

bool Band::remove(int position)
{
    if (position < 0 || position >= m_entries.size())
        return false;
    const Entry entry = m_entries.takeAt(position);
    rebuild();
    entry.tool->releaseAction(entry.action);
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
    rebuild();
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
    if (event->type() == QEvent::Leave || event->type() == QEvent::Hide)
        m_bar->setHintTool(nullptr);
    return QObject::eventFilter(watched, event);
}

void Band::rebuild()
{
    if (!m_widget)
        return;
    // Separators are this band's own actions; the tools' actions belong to the tools.
    const QList<QAction *> shown = m_widget->actions();
    for (QAction *action : shown) {
        m_widget->removeAction(action);
        if (action->parent() == this)
            delete action;
    }
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.beginGroup && m_kind != BandKind::MenuBar) {
            auto *separator = new QAction(this);
            separator->setSeparator(true);
            m_widget->addAction(separator);
        }
        m_widget->addAction(entry.action);
    }
}

void Band::detach(Tool *tool)
{
    bool changed = false;
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (m_entries.at(i).tool == tool) {
            m_entries.removeAt(i);
            changed = true;
        }
    }
    if (changed)
        rebuild();
}

} // namespace bar
