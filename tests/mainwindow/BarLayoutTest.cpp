// The main window's bar layout: tools with their IDs, texts and keys, the bands in order,
// shared state across bands, program-owned marks, combos, shortcuts and images.
#include "mainwindow/BarIcons.h"
#include "mainwindow/BarLayout.h"
#include "platform/bar/ActiveBar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>

using namespace bar;

namespace {

// Builds the whole bar layout into a fresh ActiveBar for each test and compares two views of it:
// the Tool and Band objects, and the actions and widgets they put on the bands. actionOn and
// comboOn join the views by going from a tool name and a band name to the one thing the user would
// see there. Tests then change a tool or band and read the widgets, or trigger an action or key
// and read the bar's signals. The bar is a member of the fixture, so no state passes from one test
// to the next.
class Layout : public ::testing::Test
{
protected:
    void SetUp() override { BarLayout::build(bar); }

    // A gtest ASSERT cannot stand in a function that returns a value, so an unknown name is
    // recorded as a failure and null still goes back to the caller. Code that must survive a
    // missing tool checks the pointer itself, as the row loop below does.
    Tool *tool(const char *name) const
    {
        Tool *found = bar.tool(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    Band *band(const char *name) const
    {
        Band *found = bar.band(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // A tool has separate actions for its places on the bands, and these can differ in text. The
    // match is the tool's action that is also in the action list of the band's widget; a tool that
    // is not on the band gives null.
    QAction *actionOn(const char *toolName, const char *bandName) const
    {
        const QList<QAction *> shown = band(bandName)->widget()->actions();
        for (QAction *action : tool(toolName)->actions()) {
            if (shown.contains(action))
                return action;
        }
        return nullptr;
    }

    // Answers null when the tool is not on the band or its action there carries no widget.
    QComboBox *comboOn(const char *toolName, const char *bandName) const
    {
        auto *action = qobject_cast<QWidgetAction *>(actionOn(toolName, bandName));
        if (!action)
            return nullptr;
        QWidget *widget = action->defaultWidget();
        // The action's widget may be the combo itself or a container around it, so a failed cast
        // is followed by a search among the children.
        auto *combo = qobject_cast<QComboBox *>(widget);
        return combo ? combo : widget->findChild<QComboBox *>();
    }

    // A band's tool names in order, "-" for a separator.
    QStringList layoutOf(const char *bandName) const
    {
        const Band *shown = band(bandName);
        QStringList names;
        for (int i = 0; i < shown->count(); ++i) {
            // A separator is not an entry of its own but a flag on the tool that starts a group,
            // so the dash goes in before that tool's name. Positions passed to tool() therefore
            // count tools alone: in pbFile, miFileSaveLayout is at position 1, although it is
            // third in this list.
            if (shown->beginGroup(i))
                names << "-";
            names << shown->tool(i)->name();
        }
        return names;
    }

    ActiveBar bar;
};

TEST_F(Layout, ToolsCarryTheirIdsTextsAndKeys)
{
    // What a tool must carry straight after the build. An empty key means that the tool must have
    // no shortcut.
    struct Row
    {
        const char *name;
        int32_t id;
        const char *caption;
        const char *menuText;
        const char *description;
        QKeySequence key;
    };
    // A sample of the tools, not the full set. F6 appears twice, on miToolsSlideShow and
    // miSlideStop; the keys may overlap because the visible bands decide which of the two runs.
    const Row rows[] = {
        {"miFile", 1000, "ファイル", "ファイル(&F)", "", {}},
        {"miFileOpen", 1100, "開く", "計算結果ファイルを開く(&O)...",
         "既存の計算結果ファイルを開きます。", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"miFileSaveLayout", 1200, "レイアウトの保存", "レイアウトの保存(&S)",
         "現在の描画設定を保存します。", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"miFilePrint", 1400, "印刷", "印刷(&P)", "描画中のメッシュを印刷します。",
         QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"miFileQuit", 1999, "終了", "終了(&X)", "アプリケーションを終了します。", {}},
        {"miViewScaleAutomatic", 2820, "自動", "自動(&A)",
         "描画領域の大きさに合わせて縦横比を設定します。", {}},
        {"miViewRefresh", 2999, "最新の情報に更新", "最新の情報に更新(&R)",
         "強制的に再描画を行います。", QKeySequence(Qt::Key_F5)},
        {"miDrawDispScale", 3210, "変位スケール", "変位スケール(&D)", "", {}},
        {"miDispReal", 3214, "実際のスケール", "実際のスケール(&R)",
         "変位量をメッシュと同等のスケールで設定します。", {}},
        {"miContourColor1", 3421, "", "黒 -> 白(&1)", "最大値：黒 最小値：白", {}},
        {"miContourColor5", 3425, "", "既定値(&5)", "デフォルト描画色を使用してｺﾝﾀ図を描画します。", {}},
        {"miContourColor6", 3426, "ユーザー定義色", "ユーザー定義(&6)",
         "ユーザーの設定した色を使用して描画します。", {}},
        {"miDrawSetting", 3999, "描画設定", "描画設定(&T)...", "描画に関する設定を行います。", {}},
        {"miToolsSlideShow", 7400, "スライドショー", "スライドショー(&S)",
         "スライドショーを実行・終了します。", QKeySequence(Qt::Key_F6)},
        {"miHelpIndex", 9100, "目次", "目次(&C)", "ヘルプドキュメントを表示します。",
         QKeySequence(Qt::Key_F1)},
        {"miHelpWebTemplate", 9998, "", "Webページテンプレート", "", {}},
        {"miSlidePause", 10300, "停止", "停止", "スライドショーを停止します。", {}},
        {"miSlideStop", 10100, "スライドショー", "終了(&S)", "スライドショーを終了します。",
         QKeySequence(Qt::Key_F6)},
        {"miSlideShowCompress", 10500, "圧縮オプション", "圧縮オプション",
         "圧縮オプションダイアログを表示します。", {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Tool *found = tool(row.name);
        // Ends the test here, since the checks below dereference the pointer.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->id(), row.id);
        EXPECT_EQ(found->caption(), QString::fromUtf8(row.caption));
        EXPECT_EQ(found->menuText(), QString::fromUtf8(row.menuText));
        EXPECT_EQ(found->description(), QString::fromUtf8(row.description));
        EXPECT_EQ(found->shortcut(), row.key);
        // Tools that open a band, such as miFile and miDrawDispScale, are buttons as well; opening
        // is a matter of their sub-band, not of their kind.
        EXPECT_EQ(found->kind(), ToolKind::Button);
        EXPECT_TRUE(found->isEnabled());
        EXPECT_FALSE(found->isChecked());
    }
    for (const char *name : {"miDrawStep", "miDrawVectorItem", "miDrawContourItem"})
        EXPECT_EQ(tool(name)->kind(), ToolKind::Combo) << name;
    EXPECT_EQ(tool("miDrawVectorItem")->id(), 3330);
    EXPECT_EQ(tool("miDrawVectorItem")->caption(), "ベクトルアイテム");
}

TEST_F(Layout, NamesAndIdsAreUnique)
{
    // The total is fixed here so that the set sizes below prove uniqueness: one repeated name or
    // ID would leave 66 entries in its set. Adding or removing a tool means changing all three
    // numbers.
    EXPECT_EQ(bar.toolCount(), 67);
    QSet<QString> names;
    QSet<int32_t> ids;
    for (const Tool *each : bar.tools()) {
        names.insert(each->name());
        ids.insert(each->id());
    }
    EXPECT_EQ(names.size(), 67);
    EXPECT_EQ(ids.size(), 67);
    EXPECT_EQ(bar.bandCount(), 14);
}

TEST_F(Layout, BandsHoldTheirToolsInOrder)
{
    EXPECT_EQ(layoutOf("mbGeneral"),
              (QStringList{"miFile", "miView", "miDraw", "miTools", "miAddIn", "miHelp"}));
    EXPECT_EQ(layoutOf("pbFile"),
              (QStringList{"miFileOpen", "-", "miFileSaveLayout", "-", "miFilePreview",
                           "miFilePrint", "miFilePrinter", "-", "miFileProperty", "-",
                           "miFileQuit"}));
    // Order belongs to the band, not to the tool: miFilePrint comes before miFilePreview here and
    // after it in pbFile.
    EXPECT_EQ(layoutOf("tbGeneral"),
              (QStringList{"miFileOpen", "-", "miFilePrint", "miFilePreview", "miFilePrinter",
                           "-", "miViewZoomIn", "miViewZoomOut", "miViewZoomOff", "-",
                           "miDrawStep", "miDrawVectorItem", "miDrawContourItem",
                           "miDrawContourValue"}));
    EXPECT_EQ(layoutOf("pbPopup"),
              (QStringList{"miViewZoomIn", "miViewZoomOut", "miViewZoomOff", "-",
                           "miDrawSetting", "-", "miToolsDistribution", "miToolsHistory",
                           "miToolsImageCopy"}));
    EXPECT_EQ(layoutOf("tbSlideShow"),
              (QStringList{"miDrawStep", "miSlideRestart", "miSlidePause", "miSlideStop", "-",
                           "miSlideShowProp", "-", "miSlideExport"}));
    EXPECT_EQ(layoutOf("pbAddIn"), QStringList{"miAddinManager"});

    // Radio bands: a tool's position is the value it stands for.
    EXPECT_EQ(layoutOf("pbViewScale"), (QStringList{"miViewScaleFixed", "miViewScaleAutomatic"}));
    // Moving a tool here would change its meaning: miDispNone stands for 0, miDispMax for 2 and
    // miDispReal for 3.
    EXPECT_EQ(layoutOf("pbDrawDispScale"),
              (QStringList{"miDispNone", "miDispOne", "miDispMax", "miDispReal"}));
    EXPECT_EQ(layoutOf("pbDrawVectorScale"),
              (QStringList{"miVectorNone", "miVectorOne", "miVectorMax"}));
    // This band's name starts with pd where the other menus have pb, and the lookup needs it
    // spelled so. Position 5 is the sixth scheme.
    EXPECT_EQ(band("pdDrawContourColor")->tool(5)->name(), "miContourColor6");

    // Tools on no band.
    EXPECT_TRUE(tool("miHelpWebTemplate")->actions().isEmpty());
    EXPECT_TRUE(tool("miSlideShowCompress")->actions().isEmpty());

    EXPECT_EQ(band("mbGeneral")->kind(), BandKind::MenuBar);
    EXPECT_EQ(band("tbGeneral")->kind(), BandKind::ToolBar);
    EXPECT_EQ(band("tbGeneral")->caption(), "標準");
    EXPECT_EQ(band("pbPopup")->caption(), "コンテキストメニュー");
    EXPECT_TRUE(band("tbGeneral")->isVisible());
    // Built hidden; it takes the place of the other bars during a slide show.
    EXPECT_FALSE(band("tbSlideShow")->isVisible());
}

TEST_F(Layout, MenusOpenTheirBandsAndShowTheirTexts)
{
    const std::pair<const char *, const char *> openers[] = {
        {"miFile", "pbFile"}, {"miView", "pbView"}, {"miDraw", "pbDraw"},
        {"miTools", "pbTools"}, {"miAddIn", "pbAddIn"}, {"miHelp", "pbHelp"},
        {"miViewScale", "pbViewScale"}, {"miDrawDispScale", "pbDrawDispScale"},
        {"miDrawVectorScale", "pbDrawVectorScale"}, {"miDrawContourColor", "pdDrawContourColor"}};
    for (const auto &[opener, opened] : openers) {
        // Compares pointers: the opener must refer to the very band found by name, and its action
        // must carry that band's own menu.
        EXPECT_EQ(tool(opener)->subBand(), band(opened)) << opener;
        EXPECT_EQ(tool(opener)->actions().value(0)->menu(), band(opened)->menu()) << opener;
    }

    EXPECT_EQ(actionOn("miFile", "mbGeneral")->text(), "ファイル(&F)");
    // A menu shows the menu text, then a tab and the key, which Qt draws in the shortcut column.
    // The tool bar shows the caption of the same tool instead.
    EXPECT_EQ(actionOn("miFileOpen", "pbFile")->text(), "計算結果ファイルを開く(&O)...\tCtrl+O");
    EXPECT_EQ(actionOn("miViewRefresh", "pbView")->text(), "最新の情報に更新(&R)\tF5");
    EXPECT_EQ(actionOn("miFileOpen", "tbGeneral")->text(), "開く");
    // A place on a band can have a text of its own. The tool's menu text has 描画 in front, which
    // the Draw menu leaves out and the context menu keeps.
    EXPECT_EQ(actionOn("miDrawSetting", "pbDraw")->text(), "設定(&T)...");
    EXPECT_EQ(actionOn("miDrawSetting", "pbPopup")->text(), "描画設定(&T)...");
    // Neither the caption nor the menu text of the tool, but a text given for this band.
    EXPECT_EQ(actionOn("miSlideStop", "tbSlideShow")->text(), "スライドショーの終了");
    EXPECT_EQ(actionOn("miContourColor2", "pdDrawContourColor")->text(), "黒 -> 赤 -> 白(&2)");
}

TEST_F(Layout, SharedToolsShareOneState)
{
    // The step combo on the Draw menu, the standard and the slide-show tool bar.
    tool("miDrawStep")->setEnabled(false);
    for (const char *bandName : {"pbDraw", "tbGeneral", "tbSlideShow"})
        EXPECT_FALSE(comboOn("miDrawStep", bandName)->isEnabled()) << bandName;

    tool("miViewZoomIn")->setEnabled(false);
    for (const char *bandName : {"pbView", "tbGeneral", "pbPopup"})
        EXPECT_FALSE(actionOn("miViewZoomIn", bandName)->isEnabled()) << bandName;

    // The Draw head disabled closes the whole Draw menu; the tool bar keeps its tools.
    tool("miDraw")->setEnabled(false);
    EXPECT_FALSE(actionOn("miDraw", "mbGeneral")->isEnabled());
    // Disabling an opener does not pass on to the tools inside its band, so their places on the
    // tool bar stay usable.
    EXPECT_TRUE(comboOn("miDrawContourItem", "tbGeneral")->isEnabled());
    EXPECT_TRUE(actionOn("miDrawContourValue", "tbGeneral")->isEnabled());
}

TEST_F(Layout, ClicksLeaveCheckMarksToTheProgram)
{
    QSignalSpy clicks(&bar, &ActiveBar::toolClick);
    Tool *mesh = tool("miViewMesh");
    // Triggering a checkable QAction toggles it. That toggle must not remain, on the action or on
    // the tool, because the mark changes only when the program calls setChecked in answer to the
    // click.
    actionOn("miViewMesh", "pbView")->trigger();
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks.at(0).at(0).value<Tool *>(), mesh);
    EXPECT_FALSE(mesh->isChecked());
    EXPECT_FALSE(actionOn("miViewMesh", "pbView")->isChecked());

    // Checking one tool of a radio band by position, as the program does.
    Band *scale = band("pbDrawDispScale");
    // Sets every tool of the band, so the old mark is cleared in the same pass as the new one is
    // set. Position 2 is miDispMax.
    for (int position = 0; position < scale->count(); ++position)
        scale->tool(position)->setChecked(position == 2);
    EXPECT_TRUE(tool("miDispMax")->isChecked());
    EXPECT_TRUE(actionOn("miDispMax", "pbDrawDispScale")->isChecked());
    EXPECT_FALSE(actionOn("miDispNone", "pbDrawDispScale")->isChecked());
}

TEST_F(Layout, StepComboRaisesComboChangeWhenSet)
{
    // The spy is in place before the items are added. The single signal expected below thus also
    // proves that filling the list raises none, although a QComboBox moves from index -1 to 0 on
    // its first item.
    QSignalSpy changes(&bar, &ActiveBar::comboChange);
    Tool *step = tool("miDrawStep");
    for (int k = 1; k <= 3; ++k)
        step->listAdd(QString("ステップ - %1").arg(k));
    // Three combos follow this one call, yet the change must be reported once and not once for
    // each combo. The index counts from 0, so 2 selects the third item.
    ASSERT_TRUE(step->setListIndex(2));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<Tool *>(), step);
    for (const char *bandName : {"pbDraw", "tbGeneral", "tbSlideShow"}) {
        EXPECT_EQ(comboOn("miDrawStep", bandName)->currentIndex(), 2) << bandName;
        EXPECT_EQ(comboOn("miDrawStep", bandName)->currentText(), "ステップ - 3") << bandName;
    }
}

TEST_F(Layout, F6RunsTheSlideShowToolTheWindowShows)
{
    QMainWindow window;
    bar.attachTo(&window);
    window.show();
    // Keys are sent only once the window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicks(&bar, &ActiveBar::toolClick);
    // Answers the name of the tool that the key ran, or an empty string if it ran none. Taking the
    // record out readies the spy for the next key; a second click from the same key would stay
    // behind and show up as the answer to the next one.
    auto pressed = [&](QKeyCombination key) {
        QTest::keyClick(&window, key.key(), key.keyboardModifiers());
        return clicks.isEmpty() ? QString() : clicks.takeFirst().at(0).value<Tool *>()->name();
    };

    EXPECT_EQ(pressed(Qt::Key_F6), "miToolsSlideShow");
    EXPECT_EQ(pressed(Qt::CTRL | Qt::Key_O), "miFileOpen");
    EXPECT_EQ(pressed(Qt::Key_F1), "miHelpIndex");

    // During a slide show only the slide-show band is shown.
    band("mbGeneral")->setVisible(false);
    // Both bars must go: miFileOpen is on this one and, through the File menu, on mbGeneral, so
    // either would keep Ctrl+O alive.
    band("tbGeneral")->setVisible(false);
    band("tbSlideShow")->setVisible(true);
    EXPECT_EQ(pressed(Qt::Key_F6), "miSlideStop");
    EXPECT_EQ(pressed(Qt::Key_F5), "") << "the View menu is out of reach";
    EXPECT_EQ(pressed(Qt::CTRL | Qt::Key_O), "");

    band("mbGeneral")->setVisible(true);
    band("tbGeneral")->setVisible(true);
    band("tbSlideShow")->setVisible(false);
    EXPECT_EQ(pressed(Qt::Key_F6), "miToolsSlideShow");
    // With its visible owner disabled, F6 must do nothing rather than fall through to miSlideStop
    // on the hidden band.
    tool("miToolsSlideShow")->setEnabled(false);
    EXPECT_EQ(pressed(Qt::Key_F6), "");
}

TEST_F(Layout, ImagesAreDrawnForTheMarkedTools)
{
    // The 24 tools that have a picture. miSlideShowCompress is among them although it is on no
    // band.
    const QSet<QString> marked{
        "miFileOpen", "miFileSaveLayout", "miFilePreview", "miFilePrint", "miFilePrinter",
        "miViewZoomIn", "miViewZoomOut", "miViewZoomOff", "miContourColor1", "miContourColor2",
        "miContourColor3", "miContourColor4", "miContourColor5", "miContourColor6",
        "miDrawContourValue", "miToolsSlideShow", "miHelpIndex", "miHelpSearch",
        "miSlideRestart", "miSlidePause", "miSlideStop", "miSlideShowProp", "miSlideExport",
        "miSlideShowCompress"};
    QSet<QByteArray> distinct;
    for (const Tool *each : bar.tools()) {
        SCOPED_TRACE(each->name().toStdString());
        // Works both ways: a listed tool without an image fails, and so does an unlisted tool with
        // one.
        EXPECT_EQ(!each->image().isNull(), marked.contains(each->name()));
        const QImage picture = BarIcons::image(each->name());
        if (picture.isNull())
            continue;
        EXPECT_EQ(picture.size(), QSize(16, 16));
        // Counts the pixels that are more than half opaque, out of 256, to catch a picture that
        // has the right size but is blank.
        int opaque = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x)
                opaque += qAlpha(picture.pixel(x, y)) > 128;
        }
        EXPECT_GT(opaque, 20) << "something is drawn";
        // Copies the pixel bytes, so the set compares content and outlives the picture.
        distinct.insert(QByteArray(reinterpret_cast<const char *>(picture.constBits()),
                                   picture.sizeInBytes()));
    }
    // Two tools with the same picture, or a listed tool without one, would make the set smaller
    // than 24.
    EXPECT_EQ(distinct.size(), marked.size()) << "every image is its own";
}

TEST_F(Layout, ColourStripsShadeFromBlackThroughTheSchemeToWhite)
{
    struct Strip
    {
        const char *name;
        QRgb middle;
    };
    // The first four schemes have a known middle colour. The default and the user-defined scheme,
    // 5 and 6, are left to the image test.
    const Strip strips[] = {{"miContourColor1", qRgb(128, 128, 128)},
                            {"miContourColor2", qRgb(255, 0, 0)},
                            {"miContourColor3", qRgb(0, 255, 0)},
                            {"miContourColor4", qRgb(0, 0, 255)}};
    // The samples lie close to the ends and the middle of the strip, not exactly on them, so each
    // channel may differ by up to 39.
    auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40
               && std::abs(qBlue(a) - qBlue(b)) < 40;
    };
    for (const Strip &strip : strips) {
        SCOPED_TRACE(strip.name);
        const QImage picture = BarIcons::image(strip.name);
        // Row 8 is halfway down the picture; columns 1, 8 and 14 stand for its left end, middle
        // and right end.
        EXPECT_TRUE(near(picture.pixel(1, 8), qRgb(0, 0, 0)));
        EXPECT_TRUE(near(picture.pixel(8, 8), strip.middle));
        EXPECT_TRUE(near(picture.pixel(14, 8), qRgb(255, 255, 255)));
    }
}

} // namespace
