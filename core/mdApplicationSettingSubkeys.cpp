// Reading and writing the "Graph", "Labels", "Displacement", "Vector" and "Contour"
// subkeys of the registry key "Settings".
#include "core/mdApplicationSettingSubkeys.h"

#include "core/AppSettings.h"
#include "core/ListMerge.h"
#include "core/SettingRegistry.h"
#include "platform/registry/Hive.h"
#include "platform/vb/Runtime.h"

#include <algorithm>
#include <optional>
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

// The number n of a name "<prefix><n>" (the prefix in any case, n in up to nine decimal
// digits without leading zeros); -1 for any other name.
int32_t numberAfter(QLatin1StringView prefix, QStringView name)
{
    const QStringView digits = digitsAfter(prefix, name);
    if (digits.isEmpty() || digits.size() > 9 || (digits.size() > 1 && digits.front() == u'0'))
        return -1;
    return digits.toInt();
}

// The number n of a label subkey named "Item-<n>" (n from 1); 0 for any other name.
int32_t labelNumber(const QString &name)
{
    return std::max(numberAfter(QLatin1StringView("item-"), name), 0);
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

// A name of the key "Graph" that the loader reads as a series style's: a name with a "-"
// beginning "leg" (any case).
bool isStyleName(const QString &name)
{
    return name.contains(u'-') && name.startsWith(u"leg", Qt::CaseInsensitive);
}

// Whether the loader takes a value of the key "Graph" as a series style: a binary value
// with data, under a style's name.
bool isStyleValue(const QString &name, int32_t type, qsizetype bytes)
{
    return isStyleName(name) && type == REG_BINARY && bytes > 0;
}

bool isStyleValue(const registry::NamedValue &v)
{
    return isStyleValue(v.name, int32_t(v.value.type), v.value.data.size());
}

QString styleName(qsizetype index)
{
    return QStringLiteral("Legend-%1").arg(index);
}

// The slot n of a value named "Legend-<n>" as this program names style n; -1 for any other
// name.
int32_t styleSlot(const QString &name)
{
    return numberAfter(QLatin1StringView("legend-"), name);
}

QByteArray styleBytes(const LegendStyle &l)
{
    return longsBytes({l.LineStyle, l.LineColor, l.DotStyle, l.DotColor});
}

// The series styles the loader takes from the values of the key "Graph", in their order.
struct StyleValues
{
    QList<LegendStyle> styles;
    bool inPlace = true; // each style is named "Legend-<its position>"

    void read(const Entry &e)
    {
        if (!isStyleValue(e.name, e.type, e.size))
            return;
        LegendStyle style;
        readLongs(e, {&style.LineStyle, &style.LineColor, &style.DotStyle, &style.DotColor}, true);
        inPlace = inPlace && styleSlot(e.name) == styles.size();
        styles.append(style);
    }
};

// The style values of the key "Graph" as the hive holds them now.
StyleValues readStyleValues(clsRegEdit &reg)
{
    StyleValues values;
    if (openExisting(reg, graphKey())) {
        forEachValue(reg, [&](const Entry &e) { values.read(e); });
        reg.CloseRegKey();
    }
    return values;
}

// The series styles graph uses: those up to its count.
QList<LegendStyle> styleList(const GraphSettings &graph)
{
    return graph.Legends.mid(0, std::clamp<qsizetype>(graph.LegendCount, 0, graph.Legends.size()));
}

// The values of the key "Graph" for graph but its series styles and their count, in
// writing order.
StoredKey otherGraphValues(const GraphSettings &graph)
{
    StoredKey key;
    addBoolean(key, QStringLiteral("Plot Legend"), graph.PlotLegend);
    addBoolean(key, QStringLiteral("Plot Scale"), graph.PlotScale);
    addBoolean(key, QStringLiteral("Plot Grid"), graph.PlotGrid);
    addNumber(key, QStringLiteral("Dot Size"), graph.DotSize);
    addNumber(key, QStringLiteral("Line Size"), graph.LineSize);
    addNumber(key, QStringLiteral("Legend Position"), graph.LegendPosition);
    for (size_t i = 0; i < graph.Fonts.size(); ++i)
        addText(key, QStringLiteral("Font-%1").arg(i), graph.Fonts[i]);
    for (size_t i = 0; i < graph.Labels.size(); ++i)
        addText(key, QStringLiteral("Label-%1").arg(i), graph.Labels[i]);
    return key;
}

// Writes styles as the series styles of the key "Graph", which holds stored: only where
// they differ when stored stands in place, otherwise anew; then their count. First go the
// style values not kept in place (those beyond styles, or all when written anew) and any
// other value under the name of a slot to be written; of these, each that is not a style
// under this program's name for it is copied aside. Values the loader takes for no style
// stay where they are.
void writeStyles(clsRegEdit &reg, const QList<LegendStyle> &styles, const StyleValues &stored)
{
    const QString key = graphKey();
    const qsizetype count = styles.size();
    removeValues(
        key,
        [&](const registry::NamedValue &v) {
            const int32_t slot = styleSlot(v.name);
            if (isStyleValue(v))
                return !stored.inPlace || slot >= count;
            return slot >= 0 && slot < count;
        },
        [](const registry::NamedValue &v) { return isStyleValue(v) && styleSlot(v.name) >= 0; });
    if (!reg.OpenRegKey(HKEY_CURRENT_USER, key))
        return;
    for (qsizetype i = 0; i < count; ++i) {
        if (!stored.inPlace || i >= stored.styles.size() || styles[i] != stored.styles[i])
            reg.SetRegValue(styleName(i), REG_BINARY, styleBytes(styles[i]));
    }
    reg.SetRegValue(QStringLiteral("Legends"), REG_DWORD, QVariant::fromValue(int32_t(count)));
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
    QStringList names; // the subkey of each label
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
        keys.names.append(items[i].second);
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

// Whether a value of a label's subkey is the label's own, one it is written with (below is
// the path below that subkey). What else a subkey holds was added by hand.
bool isLabelValue(const QStringList &below, const QString &name)
{
    static const StoredKey own = labelValues(PrintLabel{});
    return below.isEmpty() && std::any_of(own.begin(), own.end(), [&](const StoredValue &value) {
               return value.name.compare(name, Qt::CaseInsensitive) == 0;
           });
}

// Gives each label i of a list the subkey of the stored label it comes from (from[i], -1
// for none; names holds the stored labels' subkeys) as "Item-<i + 1>", with everything in
// and below it, so that what was added to a subkey by hand stays with its label. The
// subkeys of the other stored labels go, what was added to them by hand copied aside first.
// One change of the hive; none when every subkey stays as it is.
void placeLabelKeys(const QStringList &names, const std::vector<qsizetype> &from)
{
    QList<std::pair<QString, QString>> renames;
    std::vector<bool> kept(size_t(names.size()), false);
    for (size_t i = 0; i < from.size(); ++i) {
        if (from[i] < 0)
            continue;
        kept[size_t(from[i])] = true;
        if (labelNumber(names[from[i]]) != int32_t(i + 1))
            renames.append({names[from[i]], itemName(qsizetype(i))});
    }
    QStringList removed;
    for (qsizetype j = 0; j < names.size(); ++j) {
        if (!kept[size_t(j)])
            removed.append(names[j]);
    }
    const std::optional<QStringList> path = registry::splitKeyPath(labelsKey());
    if (!path || (renames.isEmpty() && removed.isEmpty()))
        return;
    registry::updateHive([&](registry::HiveKey &root) {
        bool changed = false;
        for (const QString &name : removed)
            changed = root.remove(QStringList(*path) << name, isLabelValue) || changed;
        registry::HiveKey *labels = root.find(*path);
        if (!renames.isEmpty() && labels && labels->renameSubKeys(renames))
            changed = true;
        return changed;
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

StoredGraph SaveGraphSettings(clsRegEdit &reg, const GraphSettings &graph, const StoredGraph *read)
{
    StoredGraph now{otherGraphValues(graph), styleList(graph)};
    writeChangedValues(reg, graphKey(), now.values, read ? &read->values : nullptr);
    if (!read) {
        writeStyles(reg, now.styles, readStyleValues(reg));
    } else if (now.styles != read->styles) {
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
    const LabelKeys stored = readLabels(reg);
    // The stored label each label keeps or changes; without read, none.
    std::vector<qsizetype> from(size_t(mine.size()), -1);
    const QList<PrintLabel> labels = read ? listMerge::mergeAsLines(*read, mine, stored.labels, &from) : mine;
    placeLabelKeys(stored.names, from);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const qsizetype j = from[size_t(i)];
        if (j < 0 || labels[i] != stored.labels[j])
            writeChangedValues(reg, key + u'\\' + itemName(i), labelValues(labels[i]), nullptr);
    }
    return mine;
}

void LoadDisplacementSettings(DisplacementSettings &displacement)
{
    InitDisplacementSettings(displacement);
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
    InitVectorSettings(vector);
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
    InitContourSettings(contour);
    contour.Divide = 20;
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
