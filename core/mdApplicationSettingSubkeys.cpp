// Reading and writing the "Graph", "Labels", "Displacement", "Vector" and "Contour"
// subkeys of the registry key "Settings".
#include "core/mdApplicationSettingSubkeys.h"

#include "core/AppSettings.h"
#include "core/ListMerge.h"
#include "core/SettingRegistry.h"
#include "platform/registry/RegistryKey.h"
#include "platform/vb/Runtime.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace mdApplication {

namespace {

using namespace settingRegistry;

QString graphKey()
{
    return settingsSubkey(QStringLiteral("Graph"));
}

QString labelsKey()
{
    return settingsSubkey(QStringLiteral("Labels"));
}

QString itemName(qsizetype index)
{
    return QStringLiteral("Item-%1").arg(index + 1);
}

// The number n of a label subkey named "Item-<n>" (any case, n from 1, no leading zeros);
// 0 for any other name.
int32_t labelNumber(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^item-([1-9][0-9]{0,8})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(name);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The names of the open key's subkeys.
QStringList subKeyNames(const clsRegEdit &reg)
{
    QStringList names;
    QString name;
    for (int32_t i = 0; reg.EnumRegSubKey(i, name); ++i)
        names.append(name);
    return names;
}

// A value the graph loader takes as a series style when it holds one: a name with a "-"
// beginning "leg" (any case).
bool isStyleName(const QString &name)
{
    return name.contains(u'-') && name.startsWith(u"leg", Qt::CaseInsensitive);
}

QString styleName(qsizetype index)
{
    return QStringLiteral("Legend-%1").arg(index);
}

QByteArray styleBytes(const LegendStyle &l)
{
    return longsBytes({l.LineStyle, l.LineColor, l.DotStyle, l.DotColor});
}

// The series styles the loader takes from the values of the key "Graph", in their order.
struct StyleValues
{
    QList<LegendStyle> styles;
    QStringList names;   // every value named as a style, lower-cased
    bool inPlace = true; // each of those holds a style and is named "Legend-<its position>"

    void read(const Entry &e)
    {
        LegendStyle style;
        const bool isStyle = readLongs(e, {&style.LineStyle, &style.LineColor, &style.DotStyle, &style.DotColor}, true);
        inPlace = inPlace && isStyle && e.name == styleName(styles.size()).toLower();
        names.append(e.name);
        if (isStyle)
            styles.append(style);
    }
};

// The style values of the key "Graph" as the hive holds them now.
StyleValues readStyleValues(clsRegEdit &reg)
{
    StyleValues values;
    if (openExisting(reg, graphKey())) {
        forEachValue(reg, [&](const Entry &e) {
            if (isStyleName(e.name))
                values.read(e);
        });
        reg.CloseRegKey();
    }
    return values;
}

// The series styles graph uses: those up to its count.
QList<LegendStyle> styleList(const GraphSettings &graph)
{
    return graph.Legends.mid(0, std::clamp<qsizetype>(graph.LegendCount, 0, graph.Legends.size()));
}

// The values of the key "Graph" for graph but its series styles and their count.
StoredKey otherGraphValues(const GraphSettings &graph)
{
    StoredKey values = graphValues(graph);
    values.removeIf([](const StoredValue &v) { return isStyleName(v.name) || v.name == u"Legends"; });
    return values;
}

// Writes styles as the series styles of the key "Graph", which holds stored: only where
// they differ when stored stands in place, otherwise anew once every style value is
// removed; then their count. No style value beyond them stays.
void writeStyles(clsRegEdit &reg, const QList<LegendStyle> &styles, const StyleValues &stored)
{
    const QString key = graphKey();
    const QStringList removed = stored.inPlace ? stored.names.mid(styles.size()) : stored.names;
    const QSet<QString> names(removed.begin(), removed.end());
    if (!names.isEmpty())
        removeValues(key, [&names](const QString &name) { return names.contains(name.toLower()); });
    if (!reg.OpenRegKey(HKEY_CURRENT_USER, key))
        return;
    for (qsizetype i = 0; i < styles.size(); ++i) {
        if (!stored.inPlace || i >= stored.styles.size() || styles[i] != stored.styles[i])
            reg.SetRegValue(styleName(i), REG_BINARY, styleBytes(styles[i]));
    }
    reg.SetRegValue(QStringLiteral("Legends"), REG_DWORD, QVariant::fromValue(int32_t(styles.size())));
    reg.CloseRegKey();
}

// A "Font-<n>" or "Label-<n>" value of the key "Graph", numbered from 0.
void readGraphFamily(const Entry &e, GraphSettings &graph)
{
    const qsizetype dash = e.name.indexOf(u'-');
    if (dash < 0)
        return;
    const QString family = e.name.left(3);
    int32_t index = 0;
    if (!settingValue::storeNumber(vb::Val(e.name.mid(dash + 1)), index) || index < 0)
        return;
    if (family == u"fon" && index < static_cast<int32_t>(graph.Fonts.size()))
        readText(e, graph.Fonts[index]);
    else if (family == u"lab" && index < static_cast<int32_t>(graph.Labels.size()))
        readText(e, graph.Labels[index]);
}

void readLabel(const Entry &e, PrintLabel &label)
{
    if (e.name == u"print")
        readWholeBoolean(e, label.Print);
    else if (e.name == u"text")
        readText(e, label.Text);
    else if (e.name == u"font")
        readText(e, label.Font);
    else if (e.name == u"position")
        readWholeNumber(e, label.Position);
}

// The labels of the key "Labels" as the loader reads them: its "Item-<n>" subkeys in the
// order of n.
struct LabelKeys
{
    QList<PrintLabel> labels;
    bool inPlace = true; // the subkeys are numbered 1 to n
};

LabelKeys readLabels(clsRegEdit &reg)
{
    std::vector<std::pair<int32_t, QString>> items;
    if (openExisting(reg, labelsKey())) {
        for (const QString &name : subKeyNames(reg)) {
            if (const int32_t n = labelNumber(name))
                items.emplace_back(n, name);
        }
        reg.CloseRegKey();
    }
    std::sort(items.begin(), items.end());
    LabelKeys keys;
    keys.labels.resize(qsizetype(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        keys.inPlace = keys.inPlace && items[i].first == int32_t(i + 1);
        if (!openExisting(reg, labelsKey() + u'\\' + items[i].second))
            continue;
        PrintLabel &label = keys.labels[qsizetype(i)];
        forEachValue(reg, [&](const Entry &e) { readLabel(e, label); });
        reg.CloseRegKey();
    }
    return keys;
}

// The labels settings prints: those up to its count.
QList<PrintLabel> labelList(const AppSettings &settings)
{
    const PageSettings &page = settings.Page;
    return page.Labels.mid(0, std::clamp<qsizetype>(page.LabelCount, 0, page.Labels.size()));
}

// The values of a label's subkey: the label whole.
StoredKey labelValues(const PrintLabel &label)
{
    StoredKey values;
    addBoolean(values, QStringLiteral("Print"), label.Print);
    addText(values, QStringLiteral("Text"), label.Text);
    addText(values, QStringLiteral("Font"), label.Font);
    addNumber(values, QStringLiteral("Position"), label.Position);
    return values;
}

// Deletes the subkey of a label. What it holds besides the label's own four values was
// added by hand, and is copied aside first, as the registry does with lines it does not read.
void deleteLabelKey(const QString &path)
{
    static const StoredKey own = labelValues(PrintLabel{});
    registry::deleteKey(path, [](const QStringList &below, const QString &name) {
        return below.isEmpty() && std::any_of(own.begin(), own.end(), [&](const StoredValue &value) {
                   return value.name.compare(name, Qt::CaseInsensitive) == 0;
               });
    });
}

// Reads the existing key of a drawing default; read(entry) picks the values.
template<class Read>
void readDefaults(const QString &name, Read read)
{
    clsRegEdit reg;
    ignoringErrors([&] {
        if (openExisting(reg, settingsSubkey(name))) {
            forEachValue(reg, read);
            reg.CloseRegKey();
        }
    });
}

} // namespace

void LoadGraphSettings(clsRegEdit &reg, GraphSettings &graph, StoredGraph *stored)
{
    // Series styles take the order of the values.
    StyleValues styles;
    if (openExisting(reg, graphKey())) {
        forEachValue(reg, [&](const Entry &e) {
            if (e.name == u"plot legend")
                readBoolean(e, graph.PlotLegend);
            else if (e.name == u"plot scale")
                readBoolean(e, graph.PlotScale);
            else if (e.name == u"plot grid")
                readBoolean(e, graph.PlotGrid);
            else if (e.name == u"dot size")
                readNumber(e, graph.DotSize, 1);
            else if (e.name == u"line size")
                readNumber(e, graph.LineSize, 1);
            else if (e.name == u"legend position")
                readNumber(e, graph.LegendPosition);
            else if (isStyleName(e.name))
                styles.read(e);
            else if (e.name != u"legends")
                readGraphFamily(e, graph);
        });
        reg.CloseRegKey();
    }
    if (!styles.styles.isEmpty()) {
        graph.Legends = styles.styles;
        graph.LegendCount = int32_t(graph.Legends.size());
    }
    if (stored)
        *stored = StoredGraph{otherGraphValues(graph), styleList(graph)};
}

StoredKey graphValues(const GraphSettings &graph)
{
    StoredKey key;
    addBoolean(key, QStringLiteral("Plot Legend"), graph.PlotLegend);
    addBoolean(key, QStringLiteral("Plot Scale"), graph.PlotScale);
    addBoolean(key, QStringLiteral("Plot Grid"), graph.PlotGrid);
    addNumber(key, QStringLiteral("Dot Size"), graph.DotSize);
    addNumber(key, QStringLiteral("Line Size"), graph.LineSize);
    addNumber(key, QStringLiteral("Legend Position"), graph.LegendPosition);
    addNumber(key, QStringLiteral("Legends"), graph.LegendCount);
    for (size_t i = 0; i < graph.Fonts.size(); ++i)
        addText(key, QStringLiteral("Font-%1").arg(i), graph.Fonts[i]);
    for (size_t i = 0; i < graph.Labels.size(); ++i)
        addText(key, QStringLiteral("Label-%1").arg(i), graph.Labels[i]);
    const QList<LegendStyle> styles = styleList(graph);
    for (qsizetype i = 0; i < styles.size(); ++i)
        addBytes(key, styleName(i), styleBytes(styles[i]));
    return key;
}

StoredGraph SaveGraphSettings(clsRegEdit &reg, const GraphSettings &graph, const StoredGraph *read)
{
    const QString key = graphKey();
    StoredGraph now{otherGraphValues(graph), styleList(graph)};
    if (!read) {
        reg.DeleteRegKey(HKEY_CURRENT_USER, key);
        writeChangedValues(reg, key, graphValues(graph), nullptr);
        return now;
    }
    writeChangedValues(reg, key, now.values, &read->values);
    if (now.styles != read->styles) {
        // The key's styles as a start would read them now: the defaults when it holds none.
        const StyleValues stored = readStyleValues(reg);
        const QList<LegendStyle> theirs = stored.styles.isEmpty() ? DefaultLegends() : stored.styles;
        writeStyles(reg, listMerge::mergeBySlot(read->styles, now.styles, theirs), stored);
    }
    return now;
}

void LoadLabelSettings(clsRegEdit &reg, AppSettings &settings, StoredLabels *stored)
{
    PageSettings &page = settings.Page;
    page.Labels = readLabels(reg).labels;
    page.LabelCount = int32_t(page.Labels.size());
    if (stored)
        *stored = page.Labels;
}

StoredLabels SaveLabelSettings(clsRegEdit &reg, const AppSettings &settings, const StoredLabels *read)
{
    const QString key = labelsKey();
    const QList<PrintLabel> mine = labelList(settings);
    if (read && *read == mine)
        return mine;
    const LabelKeys stored = read ? readLabels(reg) : LabelKeys{};
    const QList<PrintLabel> labels = read ? listMerge::mergeAsLines(*read, mine, stored.labels) : mine;
    const bool inPlace = read && stored.inPlace;
    if (!inPlace && openExisting(reg, key)) {
        const QStringList names = subKeyNames(reg);
        reg.CloseRegKey();
        for (const QString &name : names) {
            if (labelNumber(name))
                deleteLabelKey(key + u'\\' + name);
        }
    }
    for (qsizetype i = 0; i < labels.size(); ++i) {
        if (!inPlace || i >= stored.labels.size() || labels[i] != stored.labels[i])
            writeChangedValues(reg, key + u'\\' + itemName(i), labelValues(labels[i]), nullptr);
    }
    for (qsizetype i = labels.size(); inPlace && i < stored.labels.size(); ++i)
        deleteLabelKey(key + u'\\' + itemName(i));
    return mine;
}

void LoadDisplacementSettings(DisplacementSettings &displacement)
{
    displacement.Legend = true;
    displacement.Original = false;
    displacement.Fiducial = 2;
    displacement.Scale = 200;
    readDefaults(QStringLiteral("Displacement"), [&](const Entry &e) {
        if (e.name == u"legend")
            readBoolean(e, displacement.Legend);
        else if (e.name == u"original")
            readBoolean(e, displacement.Original);
        else if (e.name == u"fiducial")
            readNumber(e, displacement.Fiducial, 0, 3);
        else if (e.name == u"scale")
            readNumber(e, displacement.Scale, 0);
    });
}

void LoadVectorSettings(VectorSettings &vector)
{
    vector.ItemCount = 0;
    vector.Items.clear();
    vector.DefaultItem = -1;
    vector.Legend = true;
    vector.Fiducial = 2;
    vector.Scale = 200;
    readDefaults(QStringLiteral("Vector"), [&](const Entry &e) {
        if (e.name == u"legend")
            readBoolean(e, vector.Legend);
        else if (e.name == u"fiducial")
            readNumber(e, vector.Fiducial, 0, 2);
        else if (e.name == u"scale")
            readNumber(e, vector.Scale, 0);
    });
}

void LoadContourSettings(ContourSettings &contour)
{
    contour.Automatic = true;
    contour.Legend = true;
    contour.ColorIndex = 4;
    contour.Divide = 20;
    contour.Colors = {0, 0x808080, 0xFFFFFF};
    readDefaults(QStringLiteral("Contour"), [&](const Entry &e) {
        if (e.name == u"legend")
            readBoolean(e, contour.Legend);
        else if (e.name == u"reverse")
            readBoolean(e, contour.Reverse);
        else if (e.name == u"color")
            readNumber(e, contour.ColorIndex, 0, 5);
        else if (e.name == u"divide")
            readNumber(e, contour.Divide, 0);
        else if (e.name == u"min color")
            readNumber(e, contour.Colors[0]);
        else if (e.name == u"mid color")
            readNumber(e, contour.Colors[1]);
        else if (e.name == u"max color")
            readNumber(e, contour.Colors[2]);
    });
}

void SaveDrawSettings(const AppSettings &settings)
{
    clsRegEdit reg;
    // A key that cannot be written is skipped and the next one is still written.
    const auto writeKey = [&reg](const QString &name, const StoredKey &values) {
        ignoringErrors([&] {
            if (reg.OpenRegKey(HKEY_CURRENT_USER, settingsSubkey(name))) {
                writeValues(reg, values);
                reg.CloseRegKey();
            }
        });
    };
    const DisplacementSettings &d = settings.Displacement;
    const VectorSettings &v = settings.Vector;
    const ContourSettings &c = settings.Contour;
    StoredKey displacement;
    addBoolean(displacement, QStringLiteral("Legend"), d.Legend);
    addBoolean(displacement, QStringLiteral("Original"), d.Original);
    addNumber(displacement, QStringLiteral("Fiducial"), d.Fiducial);
    addNumber(displacement, QStringLiteral("Scale"), d.Scale);
    StoredKey vector;
    addBoolean(vector, QStringLiteral("Legend"), v.Legend);
    addNumber(vector, QStringLiteral("Fiducial"), v.Fiducial);
    addNumber(vector, QStringLiteral("Scale"), v.Scale);
    StoredKey contour;
    addBoolean(contour, QStringLiteral("Legend"), c.Legend);
    addBoolean(contour, QStringLiteral("Reverse"), c.Reverse);
    addNumber(contour, QStringLiteral("Color"), c.ColorIndex);
    addNumber(contour, QStringLiteral("Divide"), c.Divide);
    addNumber(contour, QStringLiteral("Min Color"), c.Colors[0]);
    addNumber(contour, QStringLiteral("Mid Color"), c.Colors[1]);
    addNumber(contour, QStringLiteral("Max Color"), c.Colors[2]);
    inOneWrite([&] {
        writeKey(QStringLiteral("Displacement"), displacement);
        writeKey(QStringLiteral("Vector"), vector);
        writeKey(QStringLiteral("Contour"), contour);
    });
}

} // namespace mdApplication
