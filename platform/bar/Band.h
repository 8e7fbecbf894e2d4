// One band of the menu and tool-bar control: the menu bar, a tool bar or a pop-up menu,
// holding tools in order.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace bar {

class ActiveBar;
class Tool;

enum class BandKind { MenuBar, ToolBar, Popup };

// A band shows tools of its ActiveBar through a QMenuBar, QToolBar or QMenu. The same tool
// may stand on several bands; whether a separator stands before it, and an optional text
// of its own, belong to the placement on this band. Positions count from 0.
class Band : public QObject
{
    Q_OBJECT

public:
    ~Band() override;

    QString name() const { return m_name; }
    QString caption() const { return m_caption; }
    BandKind kind() const { return m_kind; }

    // Shown or hidden by the program (or closed by the user on a tool bar).
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    int count() const { return int(m_entries.size()); }
    Tool *tool(int position) const;
    QList<Tool *> tools() const;

    // A new tool of the bar, appended to this band; nullptr when the name is taken. A tool
    // added here leaves the bar again when it is removed from its last band.
    Tool *add(int32_t id, const QString &name, bool beginGroup = false);
    // Appends an existing tool of the bar; text, when given, replaces the tool's own text
    // on this band only.
    void append(Tool *tool, bool beginGroup = false, const QString &text = {});
    bool remove(int position);

    bool beginGroup(int position) const;
    void setBeginGroup(int position, bool beginGroup);

    // Pop-up bands: opens the menu at the mouse pointer; a chosen entry raises toolClick.
    void popupAtCursor();

    QWidget *widget() const;
    QMenu *menu() const;
    QMenuBar *menuBar() const;
    QToolBar *toolBar() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ActiveBar;
    friend class Tool;

    struct Entry
    {
        Tool *tool = nullptr;
        QAction *action = nullptr;
        bool beginGroup = false;
        QAction *separator = nullptr; // the band's own, shown before action
    };

    Band(ActiveBar *bar, const QString &name, const QString &caption, BandKind kind);

    // Each entry's actions are put on the widget and taken off it alone, so that building
    // a band of many tools is linear in them.
    void placeSeparator(Entry &entry);
    void takeOff(Entry &entry);

    ActiveBar *m_bar;
    QString m_name;
    QString m_caption;
    BandKind m_kind;
    bool m_visible = true;
    QPointer<QWidget> m_widget;
    QList<Entry> m_entries;
};

} // namespace bar
