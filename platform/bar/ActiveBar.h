// The menu and tool-bar control of a main window: tools and bands found by name, command
// events, and a key preview that runs shortcut keys before the window sees them.
#pragma once

#include "platform/bar/Band.h"
#include "platform/bar/Tool.h"

#include <QHash>
#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <QPointer>

class QMainWindow;
class QWidget;

namespace bar {

class ActiveBar : public QObject
{
    Q_OBJECT

public:
    explicit ActiveBar(QObject *parent = nullptr);
    ~ActiveBar() override;

    // The bar's own tool collection, in the order tools were added. addTool gives nullptr
    // when the name is taken; names are compared exactly.
    Tool *addTool(int32_t id, const QString &name, ToolKind kind = ToolKind::Button);
    Tool *tool(const QString &name) const;
    Tool *toolAt(int position) const { return m_tools.value(position); }
    int toolCount() const { return int(m_tools.size()); }
    const QList<Tool *> &tools() const { return m_tools; }

    // Bands, in the order they were added; nullptr when the name is taken.
    Band *addBand(const QString &name, const QString &caption, BandKind kind);
    Band *band(const QString &name) const;
    Band *bandAt(int position) const { return m_bands.value(position); }
    int bandCount() const { return int(m_bands.size()); }
    const QList<Band *> &bands() const { return m_bands; }

    // Puts the menu-bar band and the tool-bar bands at the top of window and previews its keys.
    void attachTo(QMainWindow *window);
    // Sees every key pressed in window (and its children) before they do: a key that is the
    // shortcut of a live tool raises toolClick and goes no further.
    void setKeyHost(QWidget *window);

    // The tool a key runs now: enabled, visible, and reachable on a visible band (a tool bar,
    // the menu bar, or a pop-up band opened by such a live tool). The first in the bar's
    // collection wins, so of two tools sharing a key only the one the program shows is run.
    Tool *shortcutTool(QKeyCombination key) const;

signals:
    void toolClick(bar::Tool *tool);
    // A combo tool's selected index changed, by the user or by setListIndex.
    void comboChange(bar::Tool *tool);
    // A pop-up band is about to show, or a tool bar was shown by the user.
    void bandOpen(bar::Band *band);
    // A pop-up band closed, or the user closed a tool bar.
    void bandClose(bar::Band *band);
    // A tool came under the pointer or was selected in a menu; and stopped being so.
    void hintEnter(bar::Tool *tool);
    void hintLeave(bar::Tool *tool);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class Band;
    friend class Tool;

    void setHintTool(Tool *tool);
    // True while the window the bar serves is being destroyed: QWidget's destructor still
    // hides the window's children, after the window's own class is gone.
    bool hostInDestruction() const;
    // Takes a tool that stands on no band any more out of the bar.
    void removeTool(Tool *tool);
    bool isReachable(const Tool *tool, int depth) const;
    bool isBandReachable(const Band *band, int depth) const;

    QList<Tool *> m_tools;
    QHash<QString, Tool *> m_toolsByName;
    QList<Band *> m_bands;
    QPointer<QWidget> m_keyHost;
    const QMetaObject *m_keyHostClass = nullptr;
    QPointer<Tool> m_hintTool;
};

} // namespace bar
