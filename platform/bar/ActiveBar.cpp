// The menu and tool-bar control: tool and band collections, the window it sits on and
// its key preview.
#include "platform/bar/ActiveBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>

namespace bar {

namespace {
// Deeper nesting of pop-up bands than this is taken as a loop of sub-menus.
constexpr int MaxMenuDepth = 8;
} // namespace

ActiveBar::ActiveBar(QObject *parent) : QObject(parent) {}

ActiveBar::~ActiveBar()
{
    // Tools first: their actions leave the bands' widgets before the menus go.
    qDeleteAll(m_tools);
    m_tools.clear();
    m_toolsByName.clear();
    qDeleteAll(m_bands);
    m_bands.clear();
}

Tool *ActiveBar::addTool(int32_t id, const QString &name, ToolKind kind)
{
    if (m_toolsByName.contains(name))
        return nullptr;
    auto *created = new Tool(this, id, name, kind);
    m_tools.append(created);
    m_toolsByName.insert(name, created);
    return created;
}

Tool *ActiveBar::tool(const QString &name) const
{
    return m_toolsByName.value(name);
}

Band *ActiveBar::addBand(const QString &name, const QString &caption, BandKind kind)
{
    if (band(name))
        return nullptr;
    auto *created = new Band(this, name, caption, kind);
    m_bands.append(created);
    return created;
}

Band *ActiveBar::band(const QString &name) const
{
    for (Band *candidate : m_bands) {
        if (candidate->name() == name)
            return candidate;
    }
    return nullptr;
}

void ActiveBar::attachTo(QMainWindow *window)
{
    for (Band *each : std::as_const(m_bands)) {
        if (QMenuBar *menus = each->menuBar())
            window->setMenuBar(menus);
        else if (QToolBar *toolBar = each->toolBar())
            window->addToolBar(Qt::TopToolBarArea, toolBar);
        else
            continue;
        each->setVisible(each->isVisible());
    }
    setKeyHost(window);
}

void ActiveBar::setKeyHost(QWidget *window)
{
    m_keyHost = window;
    m_keyHostClass = window ? window->metaObject() : nullptr;
    // Keys go to the focused child first, so the preview watches the whole application
    // and keeps the events of this window.
    qApp->installEventFilter(this);
}

Tool *ActiveBar::shortcutTool(QKeyCombination key) const
{
    if (key.key() == Qt::Key_unknown || key.key() == 0)
        return nullptr;
    for (Tool *candidate : m_tools) {
        const QKeySequence &shortcut = candidate->shortcut();
        if (shortcut.count() == 1 && shortcut[0] == key && candidate->isEnabled()
            && candidate->isVisible() && isReachable(candidate, 0))
            return candidate;
    }
    return nullptr;
}

bool ActiveBar::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !m_keyHost
        || !watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != m_keyHost)
        return QObject::eventFilter(watched, event);
    const auto *keyEvent = static_cast<QKeyEvent *>(event);
    const QKeyCombination key(keyEvent->modifiers() & ~Qt::KeypadModifier,
                              Qt::Key(keyEvent->key()));
    Tool *found = shortcutTool(key);
    if (!found)
        return false;
    // The press runs the tool once; repeats and the release are used up silently.
    if (type == QEvent::KeyPress && !keyEvent->isAutoRepeat())
        emit toolClick(found);
    return true;
}

void ActiveBar::setHintTool(Tool *tool)
{
    if (m_hintTool == tool)
        return;
    if (hostInDestruction()) {
        m_hintTool = nullptr;
        return;
    }
    if (Tool *previous = m_hintTool) {
        m_hintTool = nullptr;
        emit hintLeave(previous);
    }
    m_hintTool = tool;
    if (tool)
        emit hintEnter(tool);
}

bool ActiveBar::hostInDestruction() const
{
    return m_keyHost && m_keyHost->metaObject() != m_keyHostClass;
}

void ActiveBar::removeTool(Tool *tool)
{
    // Run-time tools are the last added: looked for from the end.
    const qsizetype position = m_tools.lastIndexOf(tool);
    if (position >= 0)
        m_tools.removeAt(position);
    m_toolsByName.remove(tool->name());
    if (m_hintTool == tool)
        setHintTool(nullptr);
    // The tool may be the one whose click is being handled right now.
    tool->deleteLater();
}

bool ActiveBar::isReachable(const Tool *tool, int depth) const
{
    for (const Band *each : m_bands) {
        for (const Band::Entry &entry : each->m_entries) {
            if (entry.tool == tool && isBandReachable(each, depth))
                return true;
        }
    }
    return false;
}

bool ActiveBar::isBandReachable(const Band *band, int depth) const
{
    if (band->kind() != BandKind::Popup)
        return band->isVisible();
    if (depth >= MaxMenuDepth)
        return false;
    for (const Tool *opener : m_tools) {
        if (opener->subBand() == band && opener->isEnabled() && opener->isVisible()
            && isReachable(opener, depth + 1))
            return true;
    }
    return false;
}

} // namespace bar
