// Reading and writing the values of the registry key "Settings".
#include "core/mdApplicationSettings.h"

#include "core/AppSettings.h"
#include "core/SettingRegistry.h"
#include "core/mdApplicationSettingSubkeys.h"
#include "core/mdTips.h"
#include "platform/vb/Runtime.h"

namespace mdApplication {

namespace {

using namespace settingRegistry;

void readLineStyle(const Entry &e, LineStyle &line)
{
    readLongs(e, {&line.Width, &line.Style, &line.Color}, false);
}

// A "Line-<n>" or "Font-<n>" value, numbered from 1.
void readFamily(const Entry &e, AppSettings &s)
{
    const QString family = e.name.left(4);
    if (family != u"line" && family != u"font")
        return;
    int32_t index = 0;
    if (!settingValue::storeNumber(vb::Val(e.name.mid(5)) - 1, index) || index < 0 || index > 3)
        return;
    if (family == u"line")
        readLineStyle(e, s.Option.Lines[index]);
    else
        readText(e, s.Option.Fonts[index]);
}

void readSetting(const Entry &e, AppSettings &s)
{
    const QString &n = e.name;
    SlideShowSettings &ss = s.SlideShow;
    if (n == u"auto install")
        readBoolean(e, s.AutoInstall);
    else if (n == u"auto save")
        readBoolean(e, s.AutoSave);
    else if (n == u"restore last file")
        readBoolean(e, s.RestoreLastFile);
    else if (n == u"restore window status")
        readBoolean(e, s.RestoreWindowStatus);
    else if (n == u"toolbar")
        readBoolean(e, s.Toolbar);
    else if (n == u"statusbar")
        readBoolean(e, s.Statusbar);
    else if (n == u"help")
        readText(e, s.Help);
    else if (n == u"window state")
        readNumber(e, s.WindowState);
    else if (n == u"window pos")
        readLongs(e, {&s.WindowPos.Left, &s.WindowPos.Top, &s.WindowPos.Right, &s.WindowPos.Bottom},
                  true);
    else if (n == u"scale mode")
        readNumber(e, s.ScaleMode, 0, 1);
    else if (n == u"mesh")
        readBoolean(e, s.Mesh);
    else if (n == u"printer")
        readText(e, s.Page.Printer);
    else if (n == u"paper size")
        readNumber(e, s.Page.PaperSize);
    else if (n == u"orientation")
        readNumber(e, s.Page.Orientation);
    else if (n == u"margin")
        readLongs(e, {&s.Page.Margin.Left, &s.Page.Margin.Top, &s.Page.Margin.Right,
                      &s.Page.Margin.Bottom},
                  false);
    else if (n == u"frame")
        readBoolean(e, s.Page.Frame);
    else if (n == u"frame size")
        readNumber(e, s.Page.FrameSize);
    else if (n == u"real format")
        readText(e, s.Option.RealFormat);
    else if (n == u"ss interval")
        readWholeNumber(e, ss.Interval);
    else if (n == u"ss at first")
        readWholeBoolean(e, ss.AtFirst);
    else if (n == u"ss restore step")
        readWholeBoolean(e, ss.RestoreStep);
    else if (n == u"ss automatic contour value")
        readWholeBoolean(e, ss.AutomaticContourValue);
    else if (n == u"ss contour divide")
        readWholeNumber(e, ss.ContourDivide);
    else if (n == u"ss paint header")
        readWholeBoolean(e, ss.PaintHeader);
    else if (n == u"ss header step")
        readWholeBoolean(e, ss.HeaderStep);
    else if (n == u"ss header time")
        readWholeBoolean(e, ss.HeaderTime);
    else if (n == u"ss header contour")
        readWholeBoolean(e, ss.HeaderContour);
    else if (n == u"ss header vector")
        readWholeBoolean(e, ss.HeaderVector);
    else
        readFamily(e, s);
}

void writeSettings(clsRegEdit &reg, const AppSettings &s)
{
    const SlideShowSettings &ss = s.SlideShow;
    const gdi::RECT &pos = s.WindowPos;
    const gdi::RECT &margin = s.Page.Margin;
    writeBoolean(reg, QStringLiteral("Auto Install"), s.AutoInstall);
    writeBoolean(reg, QStringLiteral("Auto Save"), s.AutoSave);
    writeBoolean(reg, QStringLiteral("Restore Last File"), s.RestoreLastFile);
    writeBoolean(reg, QStringLiteral("Restore Window Status"), s.RestoreWindowStatus);
    writeBoolean(reg, QStringLiteral("Toolbar"), s.Toolbar);
    writeBoolean(reg, QStringLiteral("Statusbar"), s.Statusbar);
    writeText(reg, QStringLiteral("Help"), s.Help);
    writeNumber(reg, QStringLiteral("Window State"), s.WindowState);
    writeBytes(reg, QStringLiteral("Window Pos"), longsBytes({pos.Left, pos.Top, pos.Right, pos.Bottom}));
    writeNumber(reg, QStringLiteral("Scale Mode"), s.ScaleMode);
    writeNumber(reg, QStringLiteral("Mesh"), s.Mesh ? -1 : 0);
    writeText(reg, QStringLiteral("Printer"), s.Page.Printer);
    writeNumber(reg, QStringLiteral("Paper Size"), s.Page.PaperSize);
    writeNumber(reg, QStringLiteral("Orientation"), s.Page.Orientation);
    writeBytes(reg, QStringLiteral("Margin"),
               longsBytes({margin.Left, margin.Top, margin.Right, margin.Bottom}));
    writeBoolean(reg, QStringLiteral("Frame"), s.Page.Frame);
    writeNumber(reg, QStringLiteral("Frame Size"), s.Page.FrameSize);
    for (size_t i = 0; i < s.Option.Lines.size(); ++i) {
        const LineStyle &l = s.Option.Lines[i];
        writeBytes(reg, QStringLiteral("Line-%1").arg(i + 1), longsBytes({l.Width, l.Style, l.Color}));
    }
    for (size_t i = 0; i < s.Option.Fonts.size(); ++i)
        writeText(reg, QStringLiteral("Font-%1").arg(i + 1), s.Option.Fonts[i]);
    writeText(reg, QStringLiteral("Real Format"), s.Option.RealFormat);
    writeNumber(reg, QStringLiteral("SS Interval"), ss.Interval);
    writeBoolean(reg, QStringLiteral("SS At First"), ss.AtFirst);
    writeBoolean(reg, QStringLiteral("SS Restore Step"), ss.RestoreStep);
    writeBoolean(reg, QStringLiteral("SS Automatic Contour Value"), ss.AutomaticContourValue);
    writeNumber(reg, QStringLiteral("SS Contour Divide"), ss.ContourDivide);
    writeBoolean(reg, QStringLiteral("SS Paint Header"), ss.PaintHeader);
    writeBoolean(reg, QStringLiteral("SS Header Step"), ss.HeaderStep);
    writeBoolean(reg, QStringLiteral("SS Header Time"), ss.HeaderTime);
    writeBoolean(reg, QStringLiteral("SS Header Contour"), ss.HeaderContour);
    writeBoolean(reg, QStringLiteral("SS Header Vector"), ss.HeaderVector);
}

} // namespace

void LoadSettings(AppSettings &settings)
{
    InitAppSettings(settings);
    clsRegEdit reg;
    // Reading writes nothing, so a hive that cannot be written never cuts it short.
    ignoringErrors([&] {
        if (openExisting(reg, settingsKey())) {
            forEachValue(reg, [&](const Entry &e) { readSetting(e, settings); });
            reg.CloseRegKey();
        }
        LoadGraphSettings(reg, settings.Graph);
        LoadLabelSettings(reg, settings);
    });
    // The writes of every start: the program's folder as the product key's default value,
    // and the keys "Settings", "Graph" and "Labels" when they are missing.
    clsRegEdit writer;
    inOneWrite([&] {
        if (writer.OpenRegKey(HKEY_CURRENT_USER, productKey())) {
            writeText(writer, QString(), mdTips::RemoveSeparator(vb::AppPath(), QStringLiteral("/")));
            writer.CloseRegKey();
        }
        writer.OpenRegKey(HKEY_CURRENT_USER, settingsKey());
        writer.OpenRegKey(HKEY_CURRENT_USER, settingsSubkey(QStringLiteral("Graph")));
        writer.OpenRegKey(HKEY_CURRENT_USER, settingsSubkey(QStringLiteral("Labels")));
        writer.CloseRegKey();
    });
}

void SaveSettings(const AppSettings &settings)
{
    clsRegEdit reg;
    inOneWrite([&] {
        if (reg.OpenRegKey(HKEY_CURRENT_USER, settingsKey())) {
            writeSettings(reg, settings);
            reg.CloseRegKey();
        }
        SaveGraphSettings(reg, settings.Graph);
        SaveLabelSettings(reg, settings);
    });
}

} // namespace mdApplication
