// Defaults of the settings record and the reset of the per-result display state.
#include "core/AppSettings.h"

#include "core/mdApplicationSettingSubkeys.h"
#include "core/mdTips.h"
#include "model/ResultModel.h"
#include "platform/vb/Runtime.h"

AppSettings gSettings;

namespace mdApplication {

namespace {

// The ten default graph series: line style, dot style and colour of line and dots.
struct DefaultLegend
{
    int32_t lineStyle;
    int32_t dotStyle;
    int32_t color;
};

// Line styles 0 to 4 run twice, first with dot style 1, then with 2, so no two series share both
// styles and they can be told apart without colour.
constexpr std::array<DefaultLegend, 10> kDefaultLegends{{
    {0, 1, 0xFF0000},
    {1, 1, 0x4080FF},
    {2, 1, 0x808000},
    {3, 1, 0x8000FF},
    {4, 1, 0xC0C0C0},
    {0, 2, 0xFF8080},
    {1, 2, 0x8000},
    {2, 2, 0x80FF00},
    {3, 2, 0xFF00FF},
    {4, 2, 0x808040},
}};

// The program defaults of the per-result display state; the contour range (Max, Min,
// Divide) has none and is left as it is.
void fillDrawDefaults(AppSettings &s)
{
    InitValueSettings(s.Value);
    InitContourSettings(s.Contour);
    // Set here because InitContourSettings leaves the colour order alone.
    s.Contour.Reverse = false;
    InitDisplacementSettings(s.Displacement);
    InitVectorSettings(s.Vector);
    InitDifferenceSettings(s.Difference);
}

} // namespace

QString HelpFolderFor(const QString &programFolder)
{
    const QString sep = QStringLiteral("/");
    // The trailing separator has to go first: with it, the part after the last separator would be
    // empty and never match "bin".
    const QString p = mdTips::RemoveSeparator(programFolder, sep);
    // A "bin" folder with a parent (the root counts) keeps its help beside it.
    const qsizetype k = p.lastIndexOf(sep) + 1; // 1-based, 0 when there is none
    // "/opt/app/bin" gives k = 9 and the help folder "/opt/app/Help/"; "/bin" gives k = 1 and
    // "/Help/". A bare "bin" gives k = 0, so its help lies inside it.
    if (k > 0 && p.mid(k).toLower() == u"bin")
        return mdTips::GetFullPath(QStringLiteral("../"), p, sep) + QStringLiteral("Help/");
    return mdTips::AddSeparator(p, sep) + QStringLiteral("Help/");
}

QList<LegendStyle> DefaultLegends()
{
    QList<LegendStyle> legends;
    // The one table colour goes to both line and dots. LegendStyle's order is line style, line
    // colour, dot style, dot colour, not the table's.
    for (const DefaultLegend &d : kDefaultLegends)
        legends.append({d.lineStyle, d.color, d.dotStyle, d.color});
    return legends;
}

void InitAppSettings(AppSettings &s)
{
    s.AutoInstall = true;
    s.AutoSave = true;
    s.RestoreLastFile = false;
    s.RestoreWindowStatus = true;
    s.Statusbar = true;
    s.Toolbar = true;
    // -1 says that no window state is kept; WindowPos is not set here and keeps what it held.
    s.WindowState = -1;
    s.ScaleMode = 0;
    s.Mesh = true;

    fillDrawDefaults(s);

    const QString printer = vb::DefaultPrinterName();
    // Without a default printer, the name already in the record stays.
    if (!printer.isEmpty())
        s.Page.Printer = printer;
    s.Page.Orientation = 2;
    s.Page.PaperSize = 9;
    s.Page.Frame = true;
    s.Page.FrameSize = 3;
    // In 0.1 mm, so 20 mm on each side; the frame line above is 0.3 mm.
    s.Page.Margin = {200, 200, 200, 200};
    s.Page.LabelCount = 0;

    s.SlideShow.Interval = 500;
    s.SlideShow.AtFirst = true;
    s.SlideShow.RestoreStep = false;
    s.SlideShow.AutomaticContourValue = true;
    s.SlideShow.ContourDivide = 20;
    s.SlideShow.PaintHeader = true;
    s.SlideShow.HeaderStep = true;
    s.SlideShow.HeaderTime = false;
    s.SlideShow.HeaderContour = true;
    s.SlideShow.HeaderVector = false;

    GraphSettings &g = s.Graph;
    g.PlotLegend = true;
    g.PlotScale = true;
    g.PlotGrid = true;
    g.LegendPosition = 2;
    // The order is fixed by position: the title, then the two axes of the time history, then the
    // two of the distribution.
    g.Labels = {QStringLiteral("%item%%name%"), QStringLiteral("経過時間"),
                QStringLiteral("%item%"), QStringLiteral("位置"), QStringLiteral("%item%")};
    const QString face = QStringLiteral("\"ＭＳ Ｐゴシック\"");
    g.Fonts = {face + QStringLiteral(",12,b"), face + QStringLiteral(",10,b"), face + QStringLiteral(",9"), face + QStringLiteral(",9")};
    g.LineSize = 3;
    g.DotSize = 10;
    g.Legends = DefaultLegends();
    // Taken from the list, so count and list agree if the default table changes.
    g.LegendCount = int32_t(g.Legends.size());

    s.Option.RealFormat = QStringLiteral("0.000");
    s.Option.Fonts.fill(QStringLiteral("Arial, 11"));
    // Each entry is width, style, colour, in the order of OptionSettings::Lines: the line elements
    // come last, 0.5 mm wide against 0.1 mm for the others.
    s.Option.Lines = {{{1, 0, 0x8000}, {1, 1, 0x8080FF}, {1, 0, 0xC00000}, {5, 0, 0x8000}}};

    s.Help = HelpFolderFor(vb::AppPath());
}

void InitDrawSettings(AppSettings &s)
{
    // The parts are emptied first because fillDrawDefaults skips some fields: without this the
    // contour's Max, Min and Divide and the difference's ApplyValue would keep the values of the
    // last result.
    s.Value = {};
    s.Vector = {};
    s.Displacement = {};
    s.Contour = {};
    s.Difference = {};
    fillDrawDefaults(s);
}

void InitValueSettings(ValueSettings &value)
{
    value.Disp = false;
}

void InitDisplacementSettings(DisplacementSettings &displacement)
{
    displacement.Legend = true;
    displacement.Original = false;
    // Mode 2 goes with the scale below: the largest displacement is drawn 200 * 0.1 mm = 20 mm
    // long.
    displacement.Fiducial = 2;
    displacement.Scale = 200;
}

void InitVectorSettings(VectorSettings &vector)
{
    // Count, list and default index change together: with no sets left, only -1 is a valid
    // default.
    vector.ItemCount = 0;
    vector.Items.clear();
    vector.DefaultItem = -1;
    vector.Legend = true;
    vector.Fiducial = 2;
    vector.Scale = 200;
}

void InitContourSettings(ContourSettings &contour)
{
    contour.Automatic = true;
    contour.Legend = true;
    contour.ColorIndex = 4;
    // Scheme 4 does not use these; they are the black, grey and white that scheme 5 starts from
    // when it is chosen.
    contour.Colors = {0, 0x808080, 0xFFFFFF};
}

void InitDifferenceSettings(DifferenceSettings &difference)
{
    // Steps count from 0, so 0 would name the first step as the standard.
    difference.StandardStep = -1;
    difference.ApplyDisplacement = false;
    difference.ApplyVector = false;
    difference.ApplyContour = false;
}

void ResetDrawSettings(AppSettings &settings, ResultModel &model)
{
    // 0 is a real step and a real item, so -1 marks that none is current.
    model.CurrentStep = -1;
    model.CurrentItem = -1;

    InitDifferenceSettings(settings.Difference);
    // InitDifferenceSettings leaves this switch as it is, so the reset has to turn it off itself.
    settings.Difference.ApplyValue = false;

    InitValueSettings(settings.Value);

    // Each loader puts its defaults first (the vector's: no item set remains).
    LoadDisplacementSettings(settings.Displacement);
    LoadVectorSettings(settings.Vector);
    LoadContourSettings(settings.Contour);
}

} // namespace mdApplication
