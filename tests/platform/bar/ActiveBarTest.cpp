// The menu and tool-bar control: shared tool state, program-owned check marks, combo
// events, separators, run-time tools, pop-up bands, hints and the key preview.
#include "platform/bar/ActiveBar.h"

#include "core/mdApplication.h"
#include "platform/bar/ComboList.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>

#include <memory>

using namespace bar;

namespace {

// A small layout: a menu bar with two menus, one with a sub-menu, a tool bar, a hidden
// second tool bar and a context menu; "step" is a combo on three bands.
class BarFixture : public ::testing::Test
{
protected:
    // Tools are made before they are placed, because append takes the finished tool. The order of
    // the make calls counts as well: toolAt(0) is expected to be headFile, and the eleven tools
    // made here are the toolCount that later tests compare with. A tool added here changes both
    // that number and the expected layouts.
    void SetUp() override
    {
        menuBar = bar.addBand("mb", "menu", BandKind::MenuBar);
        file = bar.addBand("pbFile", "file", BandKind::Popup);
        sub = bar.addBand("pbSub", "sub", BandKind::Popup);
        view = bar.addBand("pbView", "view", BandKind::Popup);
        tools = bar.addBand("tb", "tools", BandKind::ToolBar);
        show = bar.addBand("tbShow", "show", BandKind::ToolBar);
        popup = bar.addBand("pbPopup", "context", BandKind::Popup);

        headFile = make(1000, "miFile", "File", "&File");
        // Links the head to a pop-up band, so that the head's entry opens that band's menu.
        // Setting the link before the head is appended means the band's menu is known when the
        // entry is created.
        headFile->setSubBand(file);
        headView = make(2000, "miView", "View", "&View");
        headView->setSubBand(view);
        open = make(1100, "miOpen", "Open", "&Open...");
        open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
        open->setDescription("Opens a file.");
        quit = make(1999, "miQuit", "Quit", "E&xit");
        subHead = make(2800, "miScale", "Scale", "&Scale");
        subHead->setSubBand(sub);
        fixed = make(2810, "miFixed", "Fixed", "&Fixed");
        automatic = make(2820, "miAuto", "Auto", "&Auto");
        refresh = make(2999, "miRefresh", "Refresh", "&Refresh");
        refresh->setShortcut(QKeySequence(Qt::Key_F5));
        start = make(7400, "miStart", "Start show", "&Start");
        // F6 is given to two tools on purpose. This one is reached through the view menu, the
        // other stands on the hidden tool bar, so which of them runs depends on the bands shown at
        // the time.
        start->setShortcut(QKeySequence(Qt::Key_F6));
        stop = make(10100, "miStop", "Stop", "S&top");
        stop->setShortcut(QKeySequence(Qt::Key_F6));
        // Made with addTool directly, since make has no parameter for the tool kind.
        step = bar.addTool(3100, "step", ToolKind::Combo);
        step->setCaption("Step");
        step->setMenuText("&Step");

        menuBar->append(headFile);
        menuBar->append(headView);
        file->append(open);
        // The second argument asks for a separator before the entry. It belongs to this placement,
        // so quit can carry one here and be placed elsewhere without it.
        file->append(quit, true);
        view->append(subHead);
        view->append(refresh, true);
        view->append(start);
        view->append(step, true);
        sub->append(fixed);
        sub->append(automatic);
        tools->append(open);
        // The third argument is a text for this band alone; the same tool still reads "&Refresh"
        // in the menus.
        tools->append(refresh, true, "Redraw");
        tools->append(step);
        show->append(step);
        show->append(stop, true);
        // Hidden before any window exists, so the tests on a window can check that the state is
        // kept when the bar is attached later.
        show->setVisible(false);
        popup->append(refresh);
        popup->append(quit, true);
    }

    Tool *make(int32_t id, const char *name, const char *caption, const char *menuText)
    {
        Tool *tool = bar.addTool(id, name);
        tool->setCaption(caption);
        tool->setMenuText(menuText);
        return tool;
    }

    // A tool keeps one action per placement, so the action wanted is the one found both in the
    // tool's own list and among the actions of the band's widget. The result is null when the tool
    // does not stand on the band; most callers use it unchecked and so rely on the layout made in
    // SetUp.
    static QAction *actionOn(const Tool *tool, const Band *band)
    {
        const QList<QAction *> shown = band->widget()->actions();
        for (QAction *action : tool->actions()) {
            if (shown.contains(action))
                return action;
        }
        return nullptr;
    }

    // Finds the list widget behind a combo tool on one band. The default widget of the action may
    // be the box itself or a container around it, so the direct cast is tried first and a search
    // among the children second. Null means the placement is no widget action or holds no box.
    static QComboBox *comboOn(const Tool *tool, const Band *band)
    {
        auto *action = qobject_cast<QWidgetAction *>(actionOn(tool, band));
        if (!action)
            return nullptr;
        QWidget *widget = action->defaultWidget();
        auto *combo = qobject_cast<QComboBox *>(widget);
        return combo ? combo : widget->findChild<QComboBox *>();
    }

    // Texts of a band's entries in order, "|" for a separator.
    static QStringList layoutOf(const Band *band)
    {
        QStringList texts;
        for (const QAction *action : band->widget()->actions())
            texts << (action->isSeparator() ? QString("|") : action->text());
        return texts;
    }

    // The bar is held by value and lives as long as the fixture, that is, longer than the local
    // variables of a test body. The pointers below come from its addBand and addTool and are not
    // deleted here; removing a run-time tool can end the life of its pointer.
    ActiveBar bar;
    Band *menuBar, *file, *sub, *view, *tools, *show, *popup;
    Tool *headFile, *headView, *open, *quit, *subHead, *fixed, *automatic, *refresh, *start,
        *stop, *step;
};

TEST_F(BarFixture, FindsToolsAndBandsByExactName)
{
    EXPECT_EQ(bar.tool("miOpen"), open);
    EXPECT_EQ(bar.tool("miOpen")->id(), 1100);
    // Differs from the real name in one letter's case, which is enough to miss.
    EXPECT_EQ(bar.tool("miopen"), nullptr);
    EXPECT_EQ(bar.band("pbFile"), file);
    EXPECT_EQ(bar.band("PBFILE"), nullptr);
    // toolAt counts in the order of creation, starting at 0.
    EXPECT_EQ(bar.toolAt(0), headFile);
    EXPECT_EQ(bar.toolCount(), 11);
    // A taken name is answered with null even though the id 5 is new: the name decides, not the
    // id.
    EXPECT_EQ(bar.addTool(5, "miOpen"), nullptr) << "names are unique";
    EXPECT_EQ(bar.addBand("pbFile", "again", BandKind::Popup), nullptr);
    EXPECT_EQ(step->kind(), ToolKind::Combo);
    EXPECT_EQ(int(step->kind()), 2);
    // The separator before quit is not counted. Positions on a band number its tools, so quit is
    // at 1 and position 2, one past the end, gives null.
    EXPECT_EQ(file->count(), 2);
    EXPECT_EQ(file->tool(1), quit);
    EXPECT_EQ(file->tool(2), nullptr);
    EXPECT_EQ(view->tools(), (QList<Tool *>{subHead, refresh, start, step}));
}

TEST_F(BarFixture, OneToolShowsOneStateOnEveryBand)
{
    // The three bands on which SetUp placed refresh: two menus and a tool bar.
    const QList<const Band *> bands{view, tools, popup};
    for (const Band *band : bands)
        ASSERT_NE(actionOn(refresh, band), nullptr) << band->name().toStdString();

    // Set on the tool, then read back from the three actions; no action is touched directly.
    refresh->setEnabled(false);
    refresh->setChecked(true);
    for (const Band *band : bands) {
        EXPECT_FALSE(actionOn(refresh, band)->isEnabled());
        EXPECT_TRUE(actionOn(refresh, band)->isChecked());
    }
    refresh->setVisible(false);
    for (const Band *band : bands)
        EXPECT_FALSE(actionOn(refresh, band)->isVisible());
    // Enabled while still hidden, then shown: the two states are kept apart, and showing the tool
    // again must not bring back the old disabled state.
    refresh->setEnabled(true);
    refresh->setVisible(true);
    for (const Band *band : bands)
        EXPECT_TRUE(actionOn(refresh, band)->isEnabled());

    // The combo on three bands: disabling it disables every list widget.
    step->setEnabled(false);
    for (const Band *band : {view, tools, show})
        EXPECT_FALSE(comboOn(step, band)->isEnabled()) << band->name().toStdString();
}

TEST_F(BarFixture, TextsFollowBandKindAndPerBandText)
{
    EXPECT_EQ(actionOn(headFile, menuBar)->text(), "&File");
    // In a menu the text is the menu text, a tab and the shortcut. The expected string is built
    // with NativeText because the spelling of a shortcut depends on the platform.
    EXPECT_EQ(actionOn(open, file)->text(),
              "&Open...\t" + QKeySequence(Qt::CTRL | Qt::Key_O).toString(QKeySequence::NativeText));
    // On a tool bar the caption is used, without the "&" mnemonic, the dots or the shortcut.
    EXPECT_EQ(actionOn(open, tools)->text(), "Open");
    EXPECT_EQ(actionOn(refresh, tools)->text(), "Redraw") << "the band's own text";
    EXPECT_EQ(actionOn(refresh, popup)->text(), "&Refresh\tF5");

    quit->setCaption("Leave");
    // An empty menu text is not shown as an empty entry. The texts are changed after the tool was
    // placed, so this also proves that existing entries on both menus are brought up to date.
    quit->setMenuText(QString());
    EXPECT_EQ(actionOn(quit, file)->text(), "Leave") << "menus fall back to the caption";
    EXPECT_EQ(actionOn(quit, popup)->text(), "Leave");

    // The head's action holds the very menu of the linked band, not a copy, so whatever is
    // appended to the band later appears under the head.
    EXPECT_EQ(actionOn(headFile, menuBar)->menu(), file->menu());
    EXPECT_EQ(actionOn(subHead, view)->menu(), sub->menu());
}

TEST_F(BarFixture, CheckMarkBelongsToTheProgram)
{
    QSignalSpy clicks(&bar, &ActiveBar::toolClick);
    QAction *action = actionOn(fixed, sub);

    // Qt turns a checkable action over by itself when it is triggered, before the handlers hear of
    // it. The bar has to keep that from showing: after the click both the tool and its action are
    // still unchecked.
    action->trigger();
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0).at(0).value<Tool *>(), fixed);
    EXPECT_FALSE(fixed->isChecked());
    EXPECT_FALSE(action->isChecked());

    // The same click again, from the other state, as a mark that is set must survive a click just
    // as a missing one stays missing.
    fixed->setChecked(true);
    action->trigger();
    EXPECT_EQ(clicks.size(), 2);
    EXPECT_TRUE(fixed->isChecked());
    EXPECT_TRUE(action->isChecked()) << "a click does not take the mark away";

    // A handler that inverts the mark sees the state from before the click.
    QObject::connect(&bar, &ActiveBar::toolClick, &bar,
            [](Tool *tool) { tool->setChecked(!tool->isChecked()); });
    action->trigger();
    EXPECT_FALSE(fixed->isChecked());
    EXPECT_FALSE(action->isChecked());
}

TEST_F(BarFixture, SettingTheComboIndexRaisesComboChange)
{
    QSignalSpy changes(&bar, &ActiveBar::comboChange);
    // Filled through the tool after it was placed on three bands. No entry becomes chosen by this,
    // although a plain QComboBox selects its first one when it is filled, so the index must still
    // be -1.
    for (const char *entry : {"Step - 1", "Step - 2", "Step - 3"})
        step->listAdd(entry);
    EXPECT_EQ(step->listCount(), 3);
    EXPECT_EQ(step->listIndex(), -1);
    EXPECT_EQ(changes.size(), 0) << "filling the list raises nothing";

    // Setting the index from the program raises the event just like a choice by the user, and
    // exactly once, although three boxes have to follow.
    EXPECT_TRUE(step->setListIndex(2));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<Tool *>(), step);
    for (const Band *band : {view, tools, show}) {
        QComboBox *combo = comboOn(step, band);
        EXPECT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->currentIndex(), 2);
        EXPECT_EQ(combo->itemText(2), "Step - 3");
    }

    // The index seen by the handler is already the new one.
    int16_t seen = -2;
    // The starting value -2 is no index a tool can have, so a handler that was not called could
    // not pass for one that saw -1. This second listener works beside the spy, which goes on
    // counting.
    QObject::connect(&bar, &ActiveBar::comboChange, &bar, [&](Tool *tool) { seen = tool->listIndex(); });
    EXPECT_TRUE(step->setListIndex(0));
    EXPECT_EQ(seen, 0);
    // -1 is a valid argument meaning no choice, and taking the choice away is a change that is
    // reported.
    EXPECT_TRUE(step->setListIndex(-1));
    EXPECT_EQ(seen, -1);

    // With three entries the valid range is -1 to 2. Both calls fall just outside it: they return
    // false, keep the index and raise nothing, so the count stays at 3 for the accepted values 2,
    // 0 and -1.
    EXPECT_FALSE(step->setListIndex(3));
    EXPECT_FALSE(step->setListIndex(-2));
    EXPECT_EQ(step->listIndex(), -1);
    EXPECT_EQ(changes.size(), 3);

    // Chooses an entry again so that emptying the list has a choice to drop. This call is the
    // fourth event; listClear resets the index to -1 without a fifth.
    step->setListIndex(1);
    step->listClear();
    EXPECT_EQ(step->listCount(), 0);
    EXPECT_EQ(step->listIndex(), -1);
    EXPECT_EQ(comboOn(step, tools)->count(), 0);
    EXPECT_EQ(changes.size(), 4) << "emptying the list raises nothing";
}

TEST_F(BarFixture, UserChoiceInOneComboShowsOnAll)
{
    step->listAdd("a");
    step->listAdd("b");
    QSignalSpy changes(&bar, &ActiveBar::comboChange);
    QComboBox *combo = comboOn(step, tools);
    // QComboBox emits activated for a choice by the user and not for setCurrentIndex. Emitting it
    // by hand leaves the box's own index alone, so the index has to travel from the signal to the
    // tool and from there to the other boxes.
    emit combo->activated(1);
    // One event, even though the other boxes are moved to the new row too: their adjustment must
    // not be taken for further choices.
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(step->listIndex(), 1);
    EXPECT_EQ(comboOn(step, show)->currentIndex(), 1);
    EXPECT_EQ(comboOn(step, view)->currentIndex(), 1);

    // A combo added to a band later shows the list and the selection.
    popup->append(step);
    EXPECT_EQ(comboOn(step, popup)->count(), 2);
    EXPECT_EQ(comboOn(step, popup)->currentIndex(), 1);
}

TEST_F(BarFixture, SeparatorsBelongToThePlacement)
{
    // The file menu has a separator because quit was appended with one; the tool bar has its own
    // before refresh.
    EXPECT_EQ(layoutOf(file), (QStringList{"&Open...\tCtrl+O", "|", "E&xit"}));
    EXPECT_EQ(layoutOf(tools), (QStringList{"Open", "|", "Redraw", "Step"}));
    EXPECT_TRUE(file->beginGroup(1));
    EXPECT_FALSE(file->beginGroup(0));

    // Moves the separator from the second entry to the first. A separator at the very front is
    // kept and shown, not dropped as useless.
    file->setBeginGroup(1, false);
    file->setBeginGroup(0, true);
    EXPECT_EQ(layoutOf(file), (QStringList{"|", "&Open...\tCtrl+O", "E&xit"}));
    EXPECT_EQ(layoutOf(popup), (QStringList{"&Refresh\tF5", "|", "E&xit"}))
        << "the same tool keeps its separator on the other band";
}

TEST_F(BarFixture, RunTimeToolsComeAndGoWithTheirBand)
{
    // The recent-file pattern: take the last tool off, add generated tools, put it back.
    for (int round = 0; round < 2; ++round) {
        // Holds at the start of both rounds: in the first from SetUp, in the second because the
        // loop ends by putting quit back.
        ASSERT_EQ(file->tool(file->count() - 1), quit);
        file->remove(file->count() - 1);
        // Runs from the end to the front, since removing an entry moves those behind it down by
        // one. In the second round the generated tools stand at 2 and 1; going upwards, removing 1
        // would bring the other to 1 and it would be skipped.
        for (int i = file->count() - 1; i >= 0; --i) {
            if (file->tool(i)->name().startsWith("recent-"))
                file->remove(i);
        }
        for (int i = 0; i < 2; ++i) {
            // The second round uses the same names again. This works because the removal above
            // freed them; otherwise add would return null. The first of the two starts a group.
            Tool *recent = file->add(100000 + i, QString("recent-%1").arg(i), i == 0);
            ASSERT_NE(recent, nullptr);
            // arg replaces both places marked %1, so i = 0 gives "&1 - file1".
            recent->setCaption(QString("&%1 - file%1").arg(i + 1));
        }
        file->append(quit, true);
    }
    // Two rounds leave the same result as one: no tool and no separator is doubled or left over.
    EXPECT_EQ(layoutOf(file),
              (QStringList{"&Open...\tCtrl+O", "|", "&1 - file1", "&2 - file2", "|", "E&xit"}));
    EXPECT_EQ(bar.tool("recent-1")->id(), 100001);
    EXPECT_EQ(file->add(1, "miOpen"), nullptr) << "a taken name adds nothing";

    // Removed from its last band, a generated tool leaves the bar; a layout tool stays.
    ASSERT_EQ(file->tool(1)->name(), "recent-0");
    file->remove(1);
    EXPECT_EQ(bar.tool("recent-0"), nullptr);
    file->remove(file->count() - 1);
    EXPECT_EQ(bar.tool("miQuit"), quit);
    // A position beyond the end is refused with false and removes nothing.
    EXPECT_FALSE(file->remove(99));
}

// Counts the actions a widget is given and loses.
class ActionCount : public QObject
{
public:
    // Watches from outside through an event filter: Qt sends a widget ActionAdded and
    // ActionRemoved events as its actions change. Counting starts with the construction, so
    // entries placed earlier are not included.
    explicit ActionCount(QWidget *widget) { widget->installEventFilter(this); }
    int added = 0;
    int removed = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison gives 0 or 1, so other events pass through and change neither count.
        added += event->type() == QEvent::ActionAdded;
        removed += event->type() == QEvent::ActionRemoved;
        // False lets the event go on to the widget; a menu that lost these events would not learn
        // of its new entries.
        return false;
    }
};

// Thousands of run-time tools: each one added or removed touches its own entries of the
// menu only, never the others.
TEST_F(BarFixture, ManyRunTimeToolsAreAddedAndRemovedOneByOne)
{
    constexpr int kTools = 3000;
    // Created after SetUp has filled the file menu, so the counts begin at zero for the run-time
    // tools.
    const ActionCount count(file->widget());
    for (int i = 0; i < kTools; ++i)
        ASSERT_NE(file->add(120000 + i, QString("tool-%1").arg(i), i == 0), nullptr);
    // 3000 tools and the one separator before the first of them make 3001. The zero below proves
    // that no entry was taken out and put back to make room for a new one.
    EXPECT_EQ(count.added, kTools + 1);
    EXPECT_EQ(count.removed, 0);
    EXPECT_EQ(bar.tool(QString("tool-%1").arg(kTools - 1))->id(), 120000 + kTools - 1);
    const QStringList shown = layoutOf(file);
    // Three entries from SetUp (open, separator, quit), 3000 tools and their separator: 3004. The
    // generated tools have no caption, hence the empty texts.
    ASSERT_EQ(shown.size(), 3 + kTools + 1);
    EXPECT_EQ(shown.mid(2, 3), (QStringList{"E&xit", "|", ""}));

    // Positions 2 and 3 are the first two generated tools, behind open and quit. The separator
    // moves one entry down, and the rest of the long list stays as it was.
    file->setBeginGroup(2, false);
    file->setBeginGroup(3, true);
    EXPECT_EQ(layoutOf(file).mid(2, 4), (QStringList{"E&xit", "", "|", ""}));

    // Moving the separator may itself have removed an action, so the loop is measured from here
    // and not from zero.
    const int removedBefore = count.removed;
    // From the last position down to 2, which leaves open and quit. The expected number is 3000
    // tools plus the separator that goes with its tool.
    for (int position = file->count() - 1; position >= 2; --position)
        ASSERT_TRUE(file->remove(position));
    EXPECT_EQ(count.removed - removedBefore, kTools + 1);
    EXPECT_EQ(layoutOf(file), (QStringList{"&Open...\tCtrl+O", "|", "E&xit"}));
    EXPECT_EQ(bar.tool("tool-0"), nullptr);
    EXPECT_EQ(bar.toolCount(), 11);
    // Takes a different id, to show that the name alone was what had been occupied.
    Tool *again = file->add(1, "tool-0");
    ASSERT_NE(again, nullptr) << "a removed name is free again";
    EXPECT_EQ(bar.tool("tool-0"), again);
}

TEST_F(BarFixture, PopupBandRaisesOpenCloseAndToolClick)
{
    QSignalSpy opens(&bar, &ActiveBar::bandOpen);
    QSignalSpy closes(&bar, &ActiveBar::bandClose);
    QSignalSpy clicks(&bar, &ActiveBar::toolClick);
    // Tools are changed in the open handler, before the menu shows them.
    QObject::connect(&bar, &ActiveBar::bandOpen, &bar, [this](Band *band) {
        if (band == popup)
            quit->setEnabled(false);
    });

    // Returns while the menu is still open, so the test can go on to click in it.
    popup->popupAtCursor();
    QMenu *menu = popup->menu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    ASSERT_EQ(opens.size(), 1);
    EXPECT_EQ(opens.at(0).at(0).value<Band *>(), popup);
    EXPECT_FALSE(actionOn(quit, popup)->isEnabled());

    // Clicks at the middle of the entry's rectangle, which takes the same way through the menu as
    // a real click. The window must be exposed first for the geometry to hold.
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(actionOn(refresh, popup)).center());
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0).at(0).value<Tool *>(), refresh);
    // Waits for the menu to be gone before the close event is counted. A click on an entry thus
    // gives one toolClick and one bandClose.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }));
    ASSERT_EQ(closes.size(), 1);
    EXPECT_EQ(closes.at(0).at(0).value<Band *>(), popup);
}

TEST_F(BarFixture, HintsFollowThePointerInAMenu)
{
    QSignalSpy enters(&bar, &ActiveBar::hintEnter);
    QSignalSpy leaves(&bar, &ActiveBar::hintLeave);
    QMenu *menu = file->menu();
    // Opened through QMenu itself and not through the band: the hints must follow the menu however
    // it was opened.
    menu->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));

    QTest::mouseMove(menu, menu->actionGeometry(actionOn(open, file)).center());
    // The pointer's move is handled by the event loop, so the signal is waited for, not expected
    // at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return enters.size() == 1; }));
    EXPECT_EQ(enters.at(0).at(0).value<Tool *>(), open);
    EXPECT_EQ(enters.at(0).at(0).value<Tool *>()->description(), "Opens a file.");

    QTest::mouseMove(menu, menu->actionGeometry(actionOn(quit, file)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return enters.size() == 2; }));
    // When the second enter has arrived the leave of the first tool is already there, so a status
    // text that is cleared on leave is not wiped after it was set anew.
    ASSERT_EQ(leaves.size(), 1);
    EXPECT_EQ(leaves.at(0).at(0).value<Tool *>(), open);
    EXPECT_EQ(enters.at(1).at(0).value<Tool *>(), quit);

    // Hiding the menu ends the hint in force at once, without waiting. Without this a hint would
    // remain after its menu has gone.
    menu->hide();
    ASSERT_EQ(leaves.size(), 2);
    EXPECT_EQ(leaves.at(1).at(0).value<Tool *>(), quit);
}

TEST_F(BarFixture, WindowBeingDestroyedRaisesNoHints)
{
    // The receivers of the hints usually belong to the window.
    auto *window = new QMainWindow;
    bar.attachTo(window);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Puts a hint in force before the spies exist. Destroying the window then has something to
    // leave, and anything the spies count can come from the destruction alone.
    actionOn(open, tools)->hover();
    QSignalSpy enters(&bar, &ActiveBar::hintEnter);
    QSignalSpy leaves(&bar, &ActiveBar::hintLeave);

    delete window;
    EXPECT_EQ(leaves.size(), 0);
    EXPECT_EQ(enters.size(), 0);
}

// The bar on a window: key preview and the tool bars' own close.
class HostedBar : public BarFixture
{
protected:
    void SetUp() override
    {
        // The bands must exist before the bar is attached, and the second tool bar must be hidden
        // by then, so the base goes first.
        BarFixture::SetUp();
        bar.attachTo(&window);
        edit = new QLineEdit;
        // The window takes ownership of the edit, which is why nothing here deletes it.
        window.setCentralWidget(edit);
        window.show();
        // A failure here is fatal, and GoogleTest then skips the test body, which could not work
        // on a window that is not shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        edit->setFocus();
    }

    // A member of the derived class, so it is destroyed before the bar in the base. The end of
    // each of these tests is therefore also a window going away under a living bar.
    QMainWindow window;
    QLineEdit *edit = nullptr;
};

TEST_F(HostedBar, AttachPutsBandsOnTheWindow)
{
    EXPECT_EQ(window.menuBar(), menuBar->menuBar());
    EXPECT_EQ(tools->toolBar()->parentWidget(), &window);
    EXPECT_TRUE(tools->toolBar()->isVisible());
    EXPECT_FALSE(show->toolBar()->isVisible()) << "hidden before it was attached";

    // Visibility is set through the bands and read from the widgets, so both directions and the
    // menu bar are covered after attaching.
    show->setVisible(true);
    tools->setVisible(false);
    menuBar->setVisible(false);
    EXPECT_TRUE(show->toolBar()->isVisible());
    EXPECT_FALSE(tools->toolBar()->isVisible());
    EXPECT_FALSE(window.menuBar()->isVisible());
}

// Types text into widget as a user does after a pause: the first key starts a new keyboard
// search, the others, typed well within the keyboard interval, go on with it. Each key
// carries its character, as a keyboard's does.
void typeAfterPause(QWidget *widget, const QString &text)
{
    // The interval is a setting of the whole application, so it is saved here and put back at the
    // end. It has to be read before it is changed.
    const int interval = QApplication::keyboardInputInterval();
    // With an interval of 0 and a few milliseconds of sleep, the first key counts as coming after
    // a pause, without a real wait.
    QApplication::setKeyboardInputInterval(0);
    QTest::qSleep(5);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // From the second key on the interval is a minute, so even a slow machine keeps the keys
        // in one search. For "ステップ - 12" the first character starts anew and the remaining ones
        // extend it. A text of one character never gets here.
        if (i == 1)
            QApplication::setKeyboardInputInterval(60'000);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(text[i]));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(text[i]));
        QApplication::sendEvent(widget, &release);
    }
    QApplication::setKeyboardInputInterval(interval);
}

// The box types ahead as Qt's own combo box over the same entries does, closed and open:
// the keys typed within the keyboard interval spell the beginning of an entry, searched
// from the chosen one on and round again, in any case; a repeated key moves on; a pause
// starts anew.
TEST(ListComboTest, TypesAheadAsQtsComboBox)
{
    constexpr int kMade = 1'500;
    ComboList list;
    // The list gets a number, a function that makes the entry of a row and one that finds a row
    // from a beginning and a starting row. The added entry follows at row 1500.
    list.fill(kMade, mdApplication::StepCaption,
              [](const QString &text, int from) { return mdApplication::FindStepCaption(text, from, kMade); });
    list.add("An entry added");
    ListCombo box(&list);
    QComboBox reference;
    // Copies the entries out of the list itself, so both boxes hold the same 1501 texts and any
    // difference comes from the search.
    for (int row = 0; row < list.count(); ++row)
        reference.addItem(list.entry(row));
    box.show();
    reference.show();
    // Each text begins where the one before it ended, so the order is part of the test. "x" begins
    // no entry, "A" tests the case, and "スス" repeats a key. "ステップ - 1 " ends in a space that no
    // entry has after its number.
    const char *const typed[] = {"ステップ - 12", "スス", "ススス", "x", "ステップ - 120", "a", "ス",
                                 "ステップ - 99", "ステップ - 1 ", "ステップ - 1499", "A", "ステップ - 0"};
    for (const bool open : {false, true}) {
        // Both start on the last made entry, row 1499. Only the added entry lies behind it, so the
        // first search has to go round the end to reach "ステップ - 12" at row 11.
        box.setCurrentIndex(kMade - 1);
        reference.setCurrentIndex(kMade - 1);
        if (open) {
            box.showPopup();
            reference.showPopup();
            ASSERT_TRUE(box.view()->isVisible() && reference.view()->isVisible());
        }
        for (const char *keys : typed) {
            SCOPED_TRACE(testing::Message() << (open ? "open: " : "closed: ") << keys);
            // An open list takes the keys in its view, a closed one in the box itself.
            for (QComboBox *combo : {static_cast<QComboBox *>(&box), &reference})
                typeAfterPause(open ? combo->view() : static_cast<QWidget *>(combo), QString::fromUtf8(keys));
            // The row marked in the list and the chosen index are compared separately, since in an
            // open list the mark can move before a choice is made.
            EXPECT_EQ(box.view()->currentIndex().row(), reference.view()->currentIndex().row());
            EXPECT_EQ(box.currentIndex(), reference.currentIndex());
        }
    }
}

// A list of a million steps is made as it is shown: filling it, dropping it down and typing
// in the box, closed or open, ask for a screenful of entries, and the box is as wide as the
// widest of them.
TEST_F(HostedBar, AMillionEntriesAreMadeOnlyAsShown)
{
    constexpr int kEntries = 1'000'000;
    // The bar keeps the maker longer than this test body lives. Sharing the counter lets the test
    // read and reset it, and keeps it valid for a call made after the body has ended.
    const auto made = std::make_shared<int>(0);
    step->listFill(
        kEntries,
        [made](int k) {
            ++*made;
            return mdApplication::StepCaption(k);
        },
        [](const QString &text, int from) { return mdApplication::FindStepCaption(text, from, kEntries); });
    EXPECT_EQ(step->listCount(), kEntries);
    EXPECT_EQ(step->listIndex(), -1);
    // Row and number differ by one: row 999999 carries 1000000, and row 999998, chosen next,
    // carries 999999.
    EXPECT_EQ(step->listItem(kEntries - 1), "ステップ - 1000000");
    ASSERT_TRUE(step->setListIndex(kEntries - 2));
    QComboBox *combo = comboOn(step, tools);
    EXPECT_EQ(combo->currentText(), "ステップ - 999999");

    // The text field of the box at its size shows the widest entry whole.
    const auto textWidth = [combo] {
        // Asks the style how much room the text has once the frame and the arrow are taken off the
        // preferred size. The size hint is fetched at each call, so the second use sees the width
        // after listAdd.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.rect = QRect(QPoint(), combo->sizeHint());
        return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
    };
    EXPECT_GE(textWidth(), combo->fontMetrics().horizontalAdvance("ステップ - 1000000"));
    const QString wide = "An entry added after the made ones, wider than any of them";
    // Goes behind the made entries, at index 1000000. It is wider than they are, so the box must
    // grow for it.
    step->listAdd(wide);
    EXPECT_EQ(step->listItem(kEntries), wide);
    EXPECT_GE(textWidth(), combo->fontMetrics().horizontalAdvance(wide));

    *made = 0;
    combo->showPopup();
    QAbstractItemView *list = combo->view();
    ASSERT_TRUE(list->isVisible());
    // Lets the pending layout and painting run, as entries asked for while painting must be
    // counted too.
    QApplication::processEvents();
    EXPECT_EQ(list->currentIndex().row(), kEntries - 2);
    EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(list->currentIndex())))
        << "the list opens at the chosen entry";
    EXPECT_GT(*made, 0);
    // 1000 is a generous limit for a screenful and still a thousandth of the list, so a pass over
    // the entries would fail by far.
    EXPECT_LT(*made, 1000) << "only the entries in sight are made";

    // A click on an entry of the dropped list chooses it, as on any combo box.
    QSignalSpy changes(&bar, &ActiveBar::comboChange);
    const QModelIndex last = list->model()->index(kEntries - 1, 0);
    // The entry has to be scrolled into sight first: a row outside the view has no place on the
    // viewport to click. It is the last made one, one behind the row chosen so far.
    list->scrollTo(last);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(last).center());
    EXPECT_FALSE(list->isVisible());
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(step->listIndex(), kEntries - 1);
    EXPECT_EQ(comboOn(step, show)->currentIndex(), kEntries - 1);

    // Typing in the box, closed or open, makes only the entries it shows.
    const auto madeByTyping = [&](QWidget *widget, const char *keys) {
        *made = 0;
        typeAfterPause(widget, QString::fromUtf8(keys));
        // Painting after the typing is counted as well, so the limit covers the search and the
        // display together.
        QApplication::processEvents();
        return *made;
    };
    const struct
    {
        const char *typed;
        int chosen;
    } closed[] = {{"ステップ - 12", 11}, {"x", 11}, {"ステップ - 1200", 1199}, {"a", kEntries}, {"ステップ - 99", 98}};
    for (const auto &c : closed) {
        SCOPED_TRACE(c.typed);
        EXPECT_LT(madeByTyping(combo, c.typed), 1000);
        EXPECT_EQ(step->listIndex(), c.chosen);
    }
    EXPECT_EQ(combo->currentText(), "ステップ - 99");

    combo->showPopup();
    ASSERT_TRUE(list->isVisible());
    QApplication::processEvents();
    // The open list is searched from row 98, and the mark ends on row 99998.
    EXPECT_LT(madeByTyping(list, "ステップ - 99999"), 1000) << "typed in the open list";
    EXPECT_EQ(list->currentIndex().row(), 99998);
    EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(list->currentIndex())));
    // Return takes over the marked row and shuts the list, after which the tool has the index.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(step->listIndex(), 99998);
}

TEST_F(HostedBar, KeyPreviewRunsTheLiveToolFirst)
{
    QSignalSpy clicks(&bar, &ActiveBar::toolClick);
    // Takes the oldest click out of the spy, so each key is judged by itself. A key that ran
    // nothing gives an empty name, and a key that ran two tools would leave one behind for the
    // next check.
    auto clicked = [&] {
        return clicks.isEmpty() ? QString() : clicks.takeFirst().at(0).value<Tool *>()->name();
    };

    // Sent to the edit, which has the focus: the bar must see the key before the widget does, or
    // the edit would get it first.
    QTest::keyClick(edit, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(clicked(), "miOpen");
    EXPECT_EQ(edit->text(), "") << "the key went no further";
    QTest::keyClick(edit, Qt::Key_F5);
    EXPECT_EQ(clicked(), "miRefresh");
    QTest::keyClick(edit, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(clicked(), "") << "modifiers must match";
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(clicked(), "");
    EXPECT_EQ(edit->text(), "a") << "other keys reach the window";

    // Two tools share F6: the one on a shown band runs.
    QTest::keyClick(edit, Qt::Key_F6);
    EXPECT_EQ(clicked(), "miStart");
    // Swaps the two bands. Hiding the menu bar also takes away the tools in its menus, so start is
    // out of reach and F6 goes to stop.
    menuBar->setVisible(false);
    show->setVisible(true);
    QTest::keyClick(edit, Qt::Key_F6);
    EXPECT_EQ(clicked(), "miStop");
    // An enabled start does not step in, because the menu it stands in still hangs on a hidden
    // menu bar.
    stop->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_F6);
    EXPECT_EQ(clicked(), "") << "neither is live";
}

TEST_F(HostedBar, KeyPreviewFollowsMenuHeadsAndRepeats)
{
    QSignalSpy clicks(&bar, &ActiveBar::toolClick);
    // A disabled menu head makes its menu's shortcuts unavailable; the tool bar still runs.
    headFile->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(clicks.size(), 1) << "Ctrl+O stands on the tool bar too";
    // Now the remaining place of open is under the disabled head, so the count stays at 1 and the
    // lookup finds no tool, although open itself is enabled.
    tools->setVisible(false);
    QTest::keyClick(edit, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_EQ(bar.shortcutTool(QKeyCombination(Qt::CTRL, Qt::Key_O)), nullptr);

    // A held key runs the tool once.
    QTest::keyPress(edit, Qt::Key_F5);
    // The last argument marks the event as an automatic repeat, which is how a held key differs
    // from a second press.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(edit, &repeat);
    QTest::keyRelease(edit, Qt::Key_F5);
    EXPECT_EQ(clicks.size(), 2) << "one press; the repeat and the release run nothing";

    // Keys of other windows are theirs.
    QLineEdit other;
    other.show();
    QTest::keyClick(&other, Qt::Key_F5);
    EXPECT_EQ(clicks.size(), 2);
}

TEST_F(HostedBar, HintsOnToolBarButtonsAndCombos)
{
    // "+name" for a hint entering, "-name" for one leaving. The pointer may start over a
    // button wherever an earlier test left it, so only the tail of the sequence is checked.
    QStringList hints;
    QObject::connect(&bar, &ActiveBar::hintEnter, &bar,
                     [&](Tool *tool) { hints << "+" + tool->name(); });
    QObject::connect(&bar, &ActiveBar::hintLeave, &bar,
                     [&](Tool *tool) { hints << "-" + tool->name(); });
    // Waits until the sequence ends as given. The size is compared first so that mid does not
    // start at a negative position.
    auto endsWith = [&](const QStringList &tail) {
        return QTest::qWaitFor([&] { return hints.size() >= tail.size()
                                            && hints.mid(hints.size() - tail.size()) == tail; });
    };
    QToolBar *toolBar = tools->toolBar();
    QTest::mouseMove(toolBar->widgetForAction(actionOn(open, tools)));
    EXPECT_TRUE(endsWith({"+miOpen"})) << hints.join(' ').toStdString();
    // The step tool is a box on the bar and not a button, so its hints come from another kind of
    // widget. The leave of the button must stand before the enter of the box.
    QTest::mouseMove(toolBar->widgetForAction(actionOn(step, tools)));
    EXPECT_TRUE(endsWith({"+miOpen", "-miOpen", "+step"})) << hints.join(' ').toStdString();
    // Moving on to the edit, which has no tool, ends the hint without starting another.
    QTest::mouseMove(edit);
    EXPECT_TRUE(endsWith({"-miOpen", "+step", "-step"})) << hints.join(' ').toStdString();
}

TEST_F(HostedBar, MenuHeadsOpenTheirBands)
{
    QSignalSpy opens(&bar, &ActiveBar::bandOpen);
    QMenuBar *menus = window.menuBar();
    QTest::mouseClick(menus, Qt::LeftButton, {},
                      menus->actionGeometry(actionOn(headFile, menuBar)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->menu()->isVisible(); }));
    ASSERT_EQ(opens.size(), 1);
    EXPECT_EQ(opens.at(0).at(0).value<Band *>(), file);
    file->menu()->hide();

    // The head is disabled after its sibling has worked, so the one bandOpen counted so far must
    // stay the only one.
    headView->setEnabled(false);
    QTest::mouseClick(menus, Qt::LeftButton, {},
                      menus->actionGeometry(actionOn(headView, menuBar)).center());
    // That something does not happen cannot be waited for; the short pause gives a menu opened by
    // mistake time to appear.
    QTest::qWait(20);
    EXPECT_FALSE(view->menu()->isVisible()) << "a disabled head keeps its menu shut";
    EXPECT_EQ(opens.size(), 1);
}

TEST_F(HostedBar, UserClosingAToolBarRaisesBandClose)
{
    QSignalSpy closes(&bar, &ActiveBar::bandClose);
    // This is the action with which Qt lets the user show or hide a tool bar. Triggering it goes
    // past the band, so the band has to notice the change and follow.
    QAction *toggle = tools->toolBar()->toggleViewAction();
    ASSERT_TRUE(toggle->isVisible());
    toggle->trigger();
    // One event, and the band agrees with the widget afterwards; otherwise a later setVisible
    // would start from a wrong state.
    ASSERT_EQ(closes.size(), 1);
    EXPECT_EQ(closes.at(0).at(0).value<Band *>(), tools);
    EXPECT_FALSE(tools->isVisible());
    EXPECT_FALSE(tools->toolBar()->isVisible());

    // A band the program hid offers no way to open it.
    EXPECT_FALSE(show->toolBar()->toggleViewAction()->isVisible());
}

TEST(ActiveBarImage, TransparentColourIsCutOut)
{
    ActiveBar bar;
    Tool *tool = bar.addTool(1, "t");
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // A single red pixel on white, so the cut-out can be checked in both directions: the white
    // goes, the other colour stays opaque.
    picture.setPixel(3, 4, qRgb(255, 0, 0));
    tool->setImage(picture, 0xFFFFFF);
    const QImage shown = tool->image().pixmap(16, 16).toImage();
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    EXPECT_EQ(shown.pixel(3, 4), qRgb(255, 0, 0));

    // Without a colour nothing is cut out, and the picture replaces the earlier one together with
    // its transparency.
    tool->setImage(picture);
    EXPECT_EQ(qAlpha(tool->image().pixmap(16, 16).toImage().pixel(0, 0)), 255);
    // A null picture takes the image away again.
    tool->setImage(QImage());
    EXPECT_TRUE(tool->image().isNull());
}

} // namespace
