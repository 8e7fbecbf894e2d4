// The main window's bands and tools, in the order the bar holds them.
#include "mainwindow/BarLayout.h"

#include "mainwindow/BarIcons.h"
#include "platform/bar/ActiveBar.h"

#include <QKeyCombination>

#include <initializer_list>

namespace BarLayout {

namespace {

using bar::BandKind;
using bar::ToolKind;

// One row of the Tools table, filled by position. The defaults let a plain button without a
// shortcut stop after its description. The strings are UTF-8 and are converted when addTools runs.
struct ToolDef
{
    // Passed to the bar as it is. The rows are not sorted by id (9999 comes before 9998), and the
    // lookups in this code go by name.
    int32_t id;
    // The key that ties the tables together: Bands lists tools by it, openers are found by it, and
    // BarIcons::image picks the drawing by it. A rename has to be made in all of them.
    const char *name;
    // May be empty, as for the first five contour colour tools, which have only a menu text.
    const char *caption;
    // The "&" marks the access key, as in "(&F)".
    const char *menuText;
    // Empty for tools that only open a menu, such as miFile.
    const char *description;
    ToolKind kind = ToolKind::Button;
    // A default QKeyCombination holds Qt::Key_unknown, which addTools reads as "no shortcut".
    QKeyCombination key = {};
};

constexpr auto Combo = ToolKind::Combo;
// A row with a shortcut has to name its kind even when it is a plain button, because the key comes
// after the kind in ToolDef.
constexpr auto Button = ToolKind::Button;

// Every tool of the bar's own collection, in menu order.
const ToolDef Tools[] = {
    {1000, "miFile", "ファイル", "ファイル(&F)", ""},
    {2000, "miView", "表示", "表示(&V)", ""},
    {3000, "miDraw", "描画", "描画(&D)", ""},
    {7000, "miTools", "ツール", "ツール(&T)", ""},
    {8000, "miAddIn", "アドイン", "アドイン(&A)", ""},
    {9000, "miHelp", "ヘルプ", "ヘルプ(&H)", ""},
    {1100, "miFileOpen", "開く", "計算結果ファイルを開く(&O)...",
     "既存の計算結果ファイルを開きます。", Button, Qt::CTRL | Qt::Key_O},
    {1200, "miFileSaveLayout", "レイアウトの保存", "レイアウトの保存(&S)",
     "現在の描画設定を保存します。", Button, Qt::CTRL | Qt::Key_S},
    {1300, "miFilePreview", "印刷プレビュー", "印刷プレビュー(&V)",
     "ページ全体を印刷時のイメージで表示します。"},
    {1400, "miFilePrint", "印刷", "印刷(&P)", "描画中のメッシュを印刷します。", Button,
     Qt::CTRL | Qt::Key_P},
    {1500, "miFilePrinter", "ページ設定", "ページ設定(&U)...",
     "プリンタや印刷オプションを設定します。"},
    {1600, "miFileProperty", "プロパティ", "プロパティ(&I)...",
     "作業中の計算結果についての情報を表示します。"},
    {1999, "miFileQuit", "終了", "終了(&X)", "アプリケーションを終了します。"},
    {2800, "miViewScale", "スケールモード", "スケールモード(&M)",
     "メッシュの描画スケールを選択します。"},
    {2810, "miViewScaleFixed", "固定", "固定(&F)", "縦横比固定で描画します。"},
    {2820, "miViewScaleAutomatic", "自動", "自動(&A)",
     "描画領域の大きさに合わせて縦横比を設定します。"},
    {2900, "miViewMesh", "メッシュ", "メッシュ(&H)", "解析メッシュを描画します。"},
    {2100, "miViewZoomIn", "拡大", "拡大(&I)", "表示範囲を拡大します。"},
    {2200, "miViewZoomOut", "縮小", "縮小(&O)", "表示範囲を縮小します。"},
    {2300, "miViewZoomOff", "全体表示", "全体表示(&A)",
     "メッシュ全体が表示できるよう範囲を設定します。"},
    {2400, "miViewToolBar", "ツールバー", "ツールバー(&T)",
     "ツールバーの表示・非表示を切り替えます。"},
    {2500, "miViewStatusBar", "ステータスバー", "ステータスバー(&S)",
     "ステータスバーの表示・非表示を切り替えます。"},
    {2999, "miViewRefresh", "最新の情報に更新", "最新の情報に更新(&R)", "強制的に再描画を行います。",
     Button, QKeyCombination(Qt::Key_F5)},
    {3100, "miDrawStep", "ステップ", "ステップ(&S)", "描画ステップを設定します。", Combo},
    {3500, "miDrawDiff", "差分設定", "差分設定(&F)...",
     "任意のステップからの増分表示を設定します。"},
    {3600, "miDrawValue", "数値", "数値(&V)", "数値を表示します。"},
    {3210, "miDrawDispScale", "変位スケール", "変位スケール(&D)", ""},
    {3211, "miDispNone", "なし", "なし(&N)", "変位を考慮しません。"},
    {3212, "miDispOne", "１．０基準", "１．０基準(&O)", "１．０を基準として変位量を設定します。"},
    {3213, "miDispMax", "最大値基準", "最大値基準(&M)", "最大値を基準として変位量を設定します。"},
    {3214, "miDispReal", "実際のスケール", "実際のスケール(&R)",
     "変位量をメッシュと同等のスケールで設定します。"},
    {3220, "miDrawDispLegend", "変位凡例", "変位凡例(&L)", "変位スケールの凡例を描きます。"},
    {3230, "miDrawOrgMesh", "変位前のメッシュ", "変位前のメッシュ(&M)",
     "オリジナルのメッシュを描画します。"},
    {3330, "miDrawVectorItem", "ベクトルアイテム", "ベクトルアイテム(&R)",
     "ベクトル図を描画する際のアイテムを設定します。", Combo},
    {3310, "miDrawVectorScale", "ベクトルスケール", "ベクトルスケール(&V)", ""},
    {3311, "miVectorNone", "なし", "なし(&N)", "ベクトル図を描画しません。"},
    {3312, "miVectorOne", "１．０基準", "１．０基準(&O)",
     "１．０を基準としてベクトルスケールを設定します。"},
    {3313, "miVectorMax", "最大値基準", "最大値基準(&M)",
     "最大値を基準としてベクトルスケールを設定します。"},
    {3320, "miDrawVectorLegend", "ベクトル凡例", "ベクトル凡例(&G)",
     "ベクトルスケールの凡例を描画します。"},
    {3410, "miDrawContourItem", "コンタアイテム", "コンタアイテム(&I)",
     "コンタ図を描くアイテムを設定します。", Combo},
    {3420, "miDrawContourColor", "コンタ配色", "コンタ配色(&C)", ""},
    {3421, "miContourColor1", "", "黒 -> 白(&1)", "最大値：黒 最小値：白"},
    {3422, "miContourColor2", "", "黒 -> 赤 -> 白(&2)", "最大値：黒 中間値：赤 最小値：白"},
    {3423, "miContourColor3", "", "黒 -> 緑 -> 白(&3)", "最大値：黒 中間値：緑 最小値：白"},
    {3424, "miContourColor4", "", "黒 -> 青 -> 白(&4)", "最大値：黒 中間値：青 最小値：白"},
    {3425, "miContourColor5", "", "既定値(&5)", "デフォルト描画色を使用してｺﾝﾀ図を描画します。"},
    {3426, "miContourColor6", "ユーザー定義色", "ユーザー定義(&6)",
     "ユーザーの設定した色を使用して描画します。"},
    {3430, "miDrawContourLegend", "コンタ凡例", "コンタ凡例(&E)", "コンタ図の凡例を描画します。"},
    {3440, "miDrawContourValue", "コンタ値設定", "コンタ値設定(&A)...",
     "コンタ値の最大・最小・分割数を設定します。"},
    {3999, "miDrawSetting", "描画設定", "描画設定(&T)...", "描画に関する設定を行います。"},
    {7100, "miToolsDistribution", "分布図", "分布図(&D)...", "分布図を作成します。"},
    {7200, "miToolsHistory", "時系列図", "時系列図(&H)...", "時系列図を作成します。"},
    {7300, "miToolsImageCopy", "イメージコピー", "イメージコピー(&C)",
     "描画イメージをクリップボードへコピーします。"},
    {7400, "miToolsSlideShow", "スライドショー", "スライドショー(&S)",
     "スライドショーを実行・終了します。", Button, QKeyCombination(Qt::Key_F6)},
    {7999, "miToolsOption", "オプション", "オプション(&O)...",
     "アプリケーションのオプション機能を設定します。"},
    {8100, "miAddinManager", "アドインマネージャ", "アドインマネージャ(&M)...",
     "組み込まれているアドインの情報を表示します。"},
    {9100, "miHelpIndex", "目次", "目次(&C)", "ヘルプドキュメントを表示します。", Button,
     QKeyCombination(Qt::Key_F1)},
    {9200, "miHelpKeyword", "キーワード", "キーワード(&I)...",
     "ヘルプドキュメントをキーワードで検索します。"},
    {9300, "miHelpSearch", "検索", "検索(&S)...", "ヘルプドキュメントを任意の語句で検索します。"},
    {9999, "miHelpVersion", "バージョン情報", "バージョン情報(&A)...",
     "アプリケーションのバージョン情報を表示します。"},
    {9998, "miHelpWebTemplate", "", "Webページテンプレート", ""},
    {10400, "miSlideRestart", "再開", "再開(&R)", "スライドショーを再開します。"},
    {10300, "miSlidePause", "停止", "停止", "スライドショーを停止します。"},
    {10100, "miSlideStop", "スライドショー", "終了(&S)", "スライドショーを終了します。", Button,
     QKeyCombination(Qt::Key_F6)},
    {10600, "miSlideShowProp", "設定", "設定(&P)...", "スライドショーの機能を設定します。"},
    {10200, "miSlideExport", "エクスポート", "エクスポート(&E)...",
     "スライドショーをファイルに保存します。"},
    {10500, "miSlideShowCompress", "圧縮オプション", "圧縮オプション",
     "圧縮オプションダイアログを表示します。"},
};

// A band's tools in order; "-" puts a separator before the next tool. A tool written as
// "name=text" shows that text on this band only.
struct BandDef
{
    // Must be the exact name used to look the band up later, as build does with "tbSlideShow".
    const char *name;
    const char *caption;
    BandKind kind;
    // Null for the menu bar, the tool bars and the context menu, which hang on no tool.
    const char *opener; // the tool that opens a menu or sub-menu band
    // An initializer_list does not own its elements. Here the arrays live as long as Bands itself,
    // since the rows are brace-initialized in place; a BandDef filled from a temporary list would
    // be left with dangling entries.
    std::initializer_list<const char *> tools;
};

// Nesting comes from the openers, not from the order of the rows: miViewScale stands in pbView,
// and its band pbViewScale follows much later. One tool may stand in several bands, as miDrawStep
// does in the draw menu and both tool bars, and it is the same tool object each time.
const BandDef Bands[] = {
    {"mbGeneral", "メニュー", BandKind::MenuBar, nullptr,
     {"miFile", "miView", "miDraw", "miTools", "miAddIn", "miHelp"}},
    {"pbFile", "ファイル", BandKind::Popup, "miFile",
     {"miFileOpen", "-", "miFileSaveLayout", "-", "miFilePreview", "miFilePrint",
      "miFilePrinter", "-", "miFileProperty", "-", "miFileQuit"}},
    {"pbView", "表示", BandKind::Popup, "miView",
     {"miViewScale", "-", "miViewMesh", "-", "miViewZoomIn", "miViewZoomOut", "miViewZoomOff",
      "-", "miViewToolBar", "miViewStatusBar", "-", "miViewRefresh"}},
    {"pbDraw", "描画", BandKind::Popup, "miDraw",
     {"miDrawStep", "-", "miDrawDiff", "-", "miDrawValue", "-", "miDrawDispScale",
      "miDrawDispLegend", "miDrawOrgMesh", "-", "miDrawVectorItem", "miDrawVectorScale",
      "miDrawVectorLegend", "-", "miDrawContourItem", "miDrawContourColor",
      "miDrawContourLegend", "miDrawContourValue", "-", "miDrawSetting=設定(&T)..."}},
    {"pbTools", "ツール", BandKind::Popup, "miTools",
     {"miToolsDistribution", "miToolsHistory", "miToolsImageCopy", "-", "miToolsSlideShow",
      "-", "miToolsOption"}},
    {"pbAddIn", "アドイン", BandKind::Popup, "miAddIn", {"miAddinManager"}},
    {"pbHelp", "ヘルプ", BandKind::Popup, "miHelp",
     {"miHelpIndex", "miHelpKeyword", "miHelpSearch", "-", "miHelpVersion"}},
    {"pbDrawDispScale", "変位スケール", BandKind::Popup, "miDrawDispScale",
     {"miDispNone", "miDispOne", "miDispMax", "miDispReal"}},
    {"pbDrawVectorScale", "ベクトルスケール", BandKind::Popup, "miDrawVectorScale",
     {"miVectorNone", "miVectorOne", "miVectorMax"}},
    {"pdDrawContourColor", "コンタ配色", BandKind::Popup, "miDrawContourColor",
     {"miContourColor1", "miContourColor2", "miContourColor3", "miContourColor4",
      "miContourColor5", "miContourColor6"}},
    {"tbGeneral", "標準", BandKind::ToolBar, nullptr,
     {"miFileOpen", "-", "miFilePrint", "miFilePreview", "miFilePrinter", "-", "miViewZoomIn",
      "miViewZoomOut", "miViewZoomOff", "-", "miDrawStep", "miDrawVectorItem",
      "miDrawContourItem", "miDrawContourValue"}},
    {"pbPopup", "コンテキストメニュー", BandKind::Popup, nullptr,
     {"miViewZoomIn", "miViewZoomOut", "miViewZoomOff", "-", "miDrawSetting=描画設定(&T)...",
      "-", "miToolsDistribution", "miToolsHistory", "miToolsImageCopy"}},
    {"pbViewScale", "スケールモード", BandKind::Popup, "miViewScale",
     {"miViewScaleFixed", "miViewScaleAutomatic"}},
    {"tbSlideShow", "スライドショー", BandKind::ToolBar, nullptr,
     {"miDrawStep", "miSlideRestart", "miSlidePause", "miSlideStop=スライドショーの終了", "-",
      "miSlideShowProp", "-", "miSlideExport"}},
};

void addTools(bar::ActiveBar &bar)
{
    for (const ToolDef &def : Tools) {
        // A null result means the bar did not add the tool; its row is passed over and the others
        // still go in.
        bar::Tool *tool = bar.addTool(def.id, QString::fromUtf8(def.name), def.kind);
        if (!tool)
            continue;
        tool->setCaption(QString::fromUtf8(def.caption));
        tool->setMenuText(QString::fromUtf8(def.menuText));
        tool->setDescription(QString::fromUtf8(def.description));
        // Without this test the tools that have no key would be given a shortcut made from
        // Qt::Key_unknown.
        if (def.key.key() != Qt::Key_unknown)
            tool->setShortcut(QKeySequence(def.key));
        // For a tool without a drawing this hands over a null image.
        tool->setImage(BarIcons::image(tool->name()));
    }
}

// Expects the tools to be in the bar already, because both the opener and the entries are looked
// up by name and none is created here.
void addBand(bar::ActiveBar &bar, const BandDef &def)
{
    bar::Band *band = bar.addBand(QString::fromUtf8(def.name), QString::fromUtf8(def.caption),
                                  def.kind);
    if (!band)
        return;
    if (def.opener) {
        // An opener that is not found leaves the band in place, but no tool opens it.
        if (bar::Tool *opener = bar.tool(QString::fromUtf8(def.opener)))
            opener->setSubBand(band);
    }
    // Remembers a "-" until the next tool, since append takes the separator as a property of the
    // tool that follows it. In pbFile, "miFileOpen", "-", "miFileSaveLayout" becomes an append
    // with false and then one with true. Two dashes in a row count as one, and a dash at the end
    // has no effect.
    bool separator = false;
    for (const char *entry : def.tools) {
        const QString text = QString::fromUtf8(entry);
        if (text == u"-") {
            separator = true;
            continue;
        }
        // Splits at the first "=", so the text itself may contain more. "miSlideStop=スライドショーの終了"
        // gives the name "miSlideStop" and the rest as its text.
        const qsizetype equals = text.indexOf(u'=');
        const QString name = equals < 0 ? text : text.left(equals);
        // Stays a null string when the entry has no "=", which tells append that the band has no
        // text of its own for the tool.
        const QString ownText = equals < 0 ? QString() : text.mid(equals + 1);
        // The result of the lookup goes straight to append, so each entry's name has to match a
        // row of Tools.
        band->append(bar.tool(name), separator, ownText);
        // Cleared after each tool, or all the following ones would get a separator too.
        separator = false;
    }
}

} // namespace

void build(bar::ActiveBar &bar)
{
    // Has to come before the bands, whose openers and entries are found among these tools. The
    // slide-show band in turn has to exist before the last step can hide it.
    addTools(bar);
    for (const BandDef &def : Bands)
        addBand(bar, def);
    // The slide-show band shows only while a slide show runs.
    bar.band(QStringLiteral("tbSlideShow"))->setVisible(false);
}

} // namespace BarLayout
