// The program-wide settings record: display, printing, graph, slide-show and start-up
// choices, their defaults and the reset of the per-result display state.
#pragma once

#include "platform/gdi/Gdi.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>

struct ResultModel;

// One header or footer label of the printed page.
struct PrintLabel
{
    QString Text;
    bool Print = false;
    int32_t Position = 0; // PrintLabelPosition, 0 to 17
    QString Font;         // font string

    friend bool operator==(const PrintLabel &, const PrintLabel &) = default;
};

struct PageSettings
{
    QString Printer;
    int32_t Orientation = 0; // 1 portrait, 2 landscape
    int32_t PaperSize = 0;   // Windows paper code
    gdi::RECT Margin;        // 0.1 mm
    bool Frame = false;
    int32_t FrameSize = 0; // 0.1 mm
    int32_t LabelCount = 0;
    QList<PrintLabel> Labels;

    friend bool operator==(const PageSettings &, const PageSettings &) = default;
};

struct ValueSettings
{
    bool Disp = false;

    friend bool operator==(const ValueSettings &, const ValueSettings &) = default;
};

// A named pair of result items drawn as one vector.
struct VectorItemSet
{
    QString Name;
    int32_t Horz = 0;
    int32_t Vert = 0;

    friend bool operator==(const VectorItemSet &, const VectorItemSet &) = default;
};

// ScaleReference: 0 none, 1 unit value at the reference length, 2 largest value at the
// reference length, 3 real values at model scale (displacements only).
struct VectorSettings
{
    int32_t ItemCount = 0;
    int32_t DefaultItem = 0; // -1 none
    QList<VectorItemSet> Items;
    bool Legend = false;
    int32_t Scale = 0;    // 0.1 mm
    int32_t Fiducial = 0; // ScaleReference, 0 to 2

    friend bool operator==(const VectorSettings &, const VectorSettings &) = default;
};

struct DisplacementSettings
{
    bool Legend = false;
    int32_t Scale = 0;    // 0.1 mm
    int32_t Fiducial = 0; // ScaleReference, 0 to 3
    bool Original = false;

    friend bool operator==(const DisplacementSettings &, const DisplacementSettings &) = default;
};

// ContourColorScheme: 0 black to white, 1 over red, 2 over green, 3 over blue,
// 4 over red and yellow, 5 through Colors.
struct ContourSettings
{
    int32_t ColorIndex = 0;
    std::array<int32_t, 3> Colors{}; // minimum, middle and maximum colour of scheme 5
    bool Legend = false;
    bool Reverse = false;
    float Max = 0;
    float Min = 0;
    int32_t Divide = 0;
    bool Automatic = false;

    friend bool operator==(const ContourSettings &, const ContourSettings &) = default;
};

// The style of one graph series.
struct LegendStyle
{
    int32_t LineStyle = 0; // GDI pen style 0 to 5
    int32_t LineColor = 0;
    int32_t DotStyle = 0; // 0 none, 1 circle, 2 square, 3 triangle, 4 cross
    int32_t DotColor = 0;

    friend bool operator==(const LegendStyle &, const LegendStyle &) = default;
};

struct GraphSettings
{
    std::array<QString, 5> Labels; // caption templates: title, time-history axes, distribution axes
    std::array<QString, 4> Fonts;  // GraphFontSlot order: title, axis captions, scale values, legend
    bool PlotLegend = false;
    int32_t LegendPosition = 0; // GraphLegendPosition, 0 to 5
    bool PlotGrid = false;
    bool PlotScale = false;
    int32_t DotSize = 0;  // 0.1 mm
    int32_t LineSize = 0; // 0.1 mm
    int32_t LegendCount = 0;
    QList<LegendStyle> Legends;

    friend bool operator==(const GraphSettings &, const GraphSettings &) = default;
};

struct SlideShowSettings
{
    int32_t Interval = 0; // milliseconds per step
    bool AtFirst = false;
    bool RestoreStep = false;
    bool AutomaticContourValue = false;
    int32_t ContourDivide = 0;
    bool PaintHeader = false;
    bool HeaderStep = false;
    bool HeaderTime = false;
    bool HeaderContour = false;
    bool HeaderVector = false;

    friend bool operator==(const SlideShowSettings &, const SlideShowSettings &) = default;
};

// A pen of the view.
struct LineStyle
{
    int32_t Width = 0; // 0.1 mm
    int32_t Style = 0; // GDI pen style 0 to 4
    int32_t Color = 0;

    friend bool operator==(const LineStyle &, const LineStyle &) = default;
};

struct OptionSettings
{
    std::array<LineStyle, 4> Lines; // displaced mesh, undisplaced mesh, vectors, line elements
    std::array<QString, 4> Fonts;   // displacement, vector and contour legends, numeric values
    QString RealFormat;

    friend bool operator==(const OptionSettings &, const OptionSettings &) = default;
};

struct DifferenceSettings
{
    int32_t StandardStep = 0; // 0-based, -1 none
    bool ApplyDisplacement = false;
    bool ApplyVector = false;
    bool ApplyContour = false;
    bool ApplyValue = false;

    friend bool operator==(const DifferenceSettings &, const DifferenceSettings &) = default;
};

struct AppSettings
{
    PageSettings Page;
    ValueSettings Value;
    VectorSettings Vector;
    DisplacementSettings Displacement;
    ContourSettings Contour;
    GraphSettings Graph;
    SlideShowSettings SlideShow;
    OptionSettings Option;
    DifferenceSettings Difference;
    bool Toolbar = false;
    bool Statusbar = false;
    int32_t ScaleMode = 0; // 0 fixed, 1 automatic
    bool Mesh = false;
    bool RestoreWindowStatus = false;
    int32_t WindowState = 0; // 0 normal, 1 minimised, 2 maximised, -1 none kept
    gdi::RECT WindowPos;     // left, top, width, height in twips (not right, bottom)
    bool RestoreLastFile = false;
    bool AutoSave = false;
    bool AutoInstall = false;
    QString Help; // help folder, ending with "/"

    friend bool operator==(const AppSettings &, const AppSettings &) = default;
};

// The settings of the whole run; all zero until InitAppSettings.
extern AppSettings gSettings;

namespace mdApplication {

// Fills the record (gSettings unless another is given) with the program defaults and
// finds the help folder.
void InitAppSettings(AppSettings &settings = gSettings);

// The ten graph series styles a record holds by default.
QList<LegendStyle> DefaultLegends();

// The help folder next to a program folder: "Help/" beside a folder named "bin"
// (any case), else inside the program folder.
QString HelpFolderFor(const QString &programFolder);

// Puts the per-result display state (the value, vector, displacement, contour and difference
// parts) as a start has it before any result is opened: as InitAppSettings fills an all-zero
// record, not from the registry defaults a result without a property file takes.
void InitDrawSettings(AppSettings &settings);

void InitValueSettings(ValueSettings &value);

// The defaults that a start (InitAppSettings) and the registry's drawing defaults
// (LoadDisplacementSettings, ...) share, each set here alone.
void InitDisplacementSettings(DisplacementSettings &displacement);
// No vector item set, none drawn.
void InitVectorSettings(VectorSettings &vector);
// The colours, the legend and the automatic range; the colour order (Reverse) and the
// manual range (Max, Min, Divide) are left as they are.
void InitContourSettings(ContourSettings &contour);
// No standard step; the displacement, vector and contour differences off (the value's
// switch is left as it is).
void InitDifferenceSettings(DifferenceSettings &difference);

// Resets the per-result display state of settings and the current step and item of
// model; the displacement, vector and contour parts take their registry defaults.
void ResetDrawSettings(AppSettings &settings, ResultModel &model);

} // namespace mdApplication
