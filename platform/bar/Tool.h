// One command of the menu and tool-bar control: a single state shown on every band that
// carries it.
#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>

class QAction;
class QComboBox;
class QImage;
class QLabel;

namespace bar {

class ActiveBar;
class Band;
class ComboList;

// Kind of a tool; the combo box keeps the number the program tests for (2).
enum class ToolKind : int16_t { Button = 0, Combo = 2 };

// A tool belongs to its ActiveBar. Its enabled, checked, visible, text and image state and,
// for combo tools, its list live here once; each band placement is a QAction that mirrors it.
// The check mark belongs to the program: a click never toggles it.
class Tool : public QObject
{
    Q_OBJECT

public:
    ~Tool() override;

    ActiveBar *bar() const { return m_bar; }
    int32_t id() const { return m_id; }
    QString name() const { return m_name; }
    ToolKind kind() const { return m_kind; }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isChecked() const { return m_checked; }
    void setChecked(bool checked);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    // Short caption: tool-bar buttons and their tips; menus use it when there is no menu text.
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    // Text as a menu entry, access key marked by "&".
    QString menuText() const { return m_menuText; }
    void setMenuText(const QString &text);
    // The hint the program shows while the tool is under the pointer or selected.
    QString description() const { return m_description; }
    void setDescription(const QString &description);

    // A key that runs the tool like a click (see ActiveBar's key preview).
    QKeySequence shortcut() const { return m_shortcut; }
    void setShortcut(const QKeySequence &key);

    // The image; a null image removes it. Pixels of transparentColor (a GDI colour
    // 0x00BBGGRR; -1 for none) become transparent.
    QIcon image() const { return m_image; }
    void setImage(const QImage &image, int32_t transparentColor = -1);

    // The pop-up band this tool opens as a menu or sub-menu, or nullptr.
    Band *subBand() const { return m_subBand; }
    void setSubBand(Band *band);

    // Combo list. Setting the selected index raises ActiveBar::comboChange like a choice of
    // the user; an index outside -1 .. listCount() - 1 is refused (false, nothing changes).
    // Emptying or filling the list selects nothing; adding an entry keeps the selection.
    int listCount() const;
    QString listItem(int index) const;
    void listAdd(const QString &entry);
    void listClear();
    // Replaces the list with count entries, entry(i) giving entry i whenever it is shown: a
    // list of any length is filled at once and holds no text. find(text, from) gives the
    // first entry at or after from that starts with text in any case, -1 for none: the
    // boxes' keyboard search asks it in place of making every entry.
    void listFill(int count, std::function<QString(int)> entry, std::function<int(const QString &, int)> find);
    int32_t listIndex() const { return m_listIndex; }
    bool setListIndex(int32_t index);

    // The QActions that show this tool, one per band placement.
    QList<QAction *> actions() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ActiveBar;
    friend class Band;

    struct Placement
    {
        QAction *action = nullptr;
        Band *band = nullptr;
        QString text;                 // the band's own text for this tool, or empty
        QPointer<QComboBox> combo;    // combo tools only
        QPointer<QLabel> label;       // a combo's menu text, in menus
    };

    Tool(ActiveBar *bar, int32_t id, const QString &name, ToolKind kind);

    QAction *createAction(Band *band, const QString &text);
    void releaseAction(QAction *action);
    void refresh(const Placement &placement) const;
    void refreshAll() const;
    void syncCombos() const;
    QString textFor(const Placement &placement) const;

    ActiveBar *m_bar;
    int32_t m_id;
    QString m_name;
    ToolKind m_kind;
    bool m_enabled = true;
    bool m_checked = false;
    bool m_visible = true;
    bool m_addedByBand = false;
    QString m_caption;
    QString m_menuText;
    QString m_description;
    QKeySequence m_shortcut;
    QIcon m_image;
    QPointer<Band> m_subBand;
    ComboList *m_list = nullptr; // combo tools only
    int32_t m_listIndex = -1;
    QList<Placement> m_placements;
};

} // namespace bar
