// Reading and writing the values of the registry key "Settings".
#include "core/mdApplicationSettings.h"

#include "core/AppSettings.h"
#include "core/SettingRegistry.h"
#include "core/mdApplicationSettingSubkeys.h"
#include "core/mdTips.h"
#include "platform/vb/Runtime.h"

#include <optional>
#include <utility>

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

// The values of the key "Settings" in the order the table gives them.
StoredKey settingsValues(const AppSettings &s)
{
    StoredKey key;
    const SlideShowSettings &ss = s.SlideShow;
    const gdi::RECT &pos = s.WindowPos;
    const gdi::RECT &margin = s.Page.Margin;
    addBoolean(key, QStringLiteral("Auto Install"), s.AutoInstall);
    addBoolean(key, QStringLiteral("Auto Save"), s.AutoSave);
    addBoolean(key, QStringLiteral("Restore Last File"), s.RestoreLastFile);
    addBoolean(key, QStringLiteral("Restore Window Status"), s.RestoreWindowStatus);
    addBoolean(key, QStringLiteral("Toolbar"), s.Toolbar);
    addBoolean(key, QStringLiteral("Statusbar"), s.Statusbar);
    addText(key, QStringLiteral("Help"), s.Help);
    addNumber(key, QStringLiteral("Window State"), s.WindowState);
    addBytes(key, QStringLiteral("Window Pos"), longsBytes({pos.Left, pos.Top, pos.Right, pos.Bottom}));
    addNumber(key, QStringLiteral("Scale Mode"), s.ScaleMode);
    addNumber(key, QStringLiteral("Mesh"), s.Mesh ? -1 : 0);
    addText(key, QStringLiteral("Printer"), s.Page.Printer);
    addNumber(key, QStringLiteral("Paper Size"), s.Page.PaperSize);
    addNumber(key, QStringLiteral("Orientation"), s.Page.Orientation);
    addBytes(key, QStringLiteral("Margin"),
               longsBytes({margin.Left, margin.Top, margin.Right, margin.Bottom}));
    addBoolean(key, QStringLiteral("Frame"), s.Page.Frame);
    addNumber(key, QStringLiteral("Frame Size"), s.Page.FrameSize);
    for (size_t i = 0; i < s.Option.Lines.size(); ++i) {
        const LineStyle &l = s.Option.Lines[i];
        addBytes(key, QStringLiteral("Line-%1").arg(i + 1), longsBytes({l.Width, l.Style, l.Color}));
    }
    for (size_t i = 0; i < s.Option.Fonts.size(); ++i)
        addText(key, QStringLiteral("Font-%1").arg(i + 1), s.Option.Fonts[i]);
    addText(key, QStringLiteral("Real Format"), s.Option.RealFormat);
    addNumber(key, QStringLiteral("SS Interval"), ss.Interval);
    addBoolean(key, QStringLiteral("SS At First"), ss.AtFirst);
    addBoolean(key, QStringLiteral("SS Restore Step"), ss.RestoreStep);
    addBoolean(key, QStringLiteral("SS Automatic Contour Value"), ss.AutomaticContourValue);
    addNumber(key, QStringLiteral("SS Contour Divide"), ss.ContourDivide);
    addBoolean(key, QStringLiteral("SS Paint Header"), ss.PaintHeader);
    addBoolean(key, QStringLiteral("SS Header Step"), ss.HeaderStep);
    addBoolean(key, QStringLiteral("SS Header Time"), ss.HeaderTime);
    addBoolean(key, QStringLiteral("SS Header Contour"), ss.HeaderContour);
    addBoolean(key, QStringLiteral("SS Header Vector"), ss.HeaderVector);
    return key;
}

// Font strings naming the same face, size, styles and colour.
bool sameFont(const QString &a, const QString &b)
{
    int32_t colourA = 0;
    int32_t colourB = 0;
    const StdFont fontA = mdTips::ParseFontString(a, colourA);
    return fontA == mdTips::ParseFontString(b, colourB) && colourA == colourB;
}

// The options dialog writes every font it shows back in its own form. A font value that
// names the font as read (or last written) is that value, so showing a font changes
// nothing in the hive.
void keepFontsAsRead(StoredKey &values, const StoredKey &read)
{
    for (StoredValue &value : values) {
        if (!value.name.startsWith(u"Font-") || value.type != REG_SZ)
            continue;
        for (const StoredValue &was : read) {
            if (was.type == REG_SZ && was.name.compare(value.name, Qt::CaseInsensitive) == 0
                && sameFont(was.value.toString(), value.value.toString()))
                value = was;
        }
    }
}

// The settings as this program last read them from the hive at hive, or wrote them there,
// as the savers write them (a value the hive lacked as its default): a save writes only
// what this program changed since. The hive is known by its place, not its name's text,
// which a renamed working folder changes.
struct StoredSettings
{
    std::optional<registry::HivePlace> hive;
    StoredKey settings;
    StoredGraph graph;
    StoredLabels labels;
};
std::optional<StoredSettings> gStored;

} // namespace

void LoadSettings(AppSettings &settings)
{
    InitAppSettings(settings);
    StoredSettings stored;
    clsRegEdit reg;
    // Reading writes nothing, so a hive that cannot be written never cuts it short.
    ignoringErrors([&] {
        if (openExisting(reg, settingsKey())) {
            forEachValue(reg, [&](const Entry &e) { readSetting(e, settings); });
            reg.CloseRegKey();
        }
        LoadGraphSettings(reg, settings.Graph, &stored.graph);
        LoadLabelSettings(reg, settings, &stored.labels);
    });
    stored.settings = settingsValues(settings);
    // The program's folder as the product key's default value, and the keys "Settings",
    // "Graph" and "Labels" when they are missing: a start that finds them so writes nothing.
    clsRegEdit writer;
    inOneWrite([&] {
        // The hive's folder is made once the write has started: the place is known.
        stored.hive = registry::hivePlace();
        gStored = std::move(stored);
        if (writer.OpenRegKey(HKEY_CURRENT_USER, productKey())) {
            writer.SetRegValue(QString(), REG_SZ, mdTips::RemoveSeparator(vb::AppPath(), QStringLiteral("/")));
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
        const std::optional<registry::HivePlace> hive = registry::hivePlace();
        const StoredSettings *read = gStored && gStored->hive && gStored->hive == hive ? &*gStored : nullptr;
        StoredSettings now{hive, settingsValues(settings), {}, {}};
        if (read)
            keepFontsAsRead(now.settings, read->settings);
        writeChangedValues(reg, settingsKey(), now.settings, read ? &read->settings : nullptr);
        now.graph = SaveGraphSettings(reg, settings.Graph, read ? &read->graph : nullptr);
        now.labels = SaveLabelSettings(reg, settings, read ? &read->labels : nullptr);
        registry::whenWritten([now = std::move(now)] { gStored = now; });
    });
}

} // namespace mdApplication
