// Reading and writing the "Graph", "Labels", "Displacement", "Vector" and "Contour"
// subkeys of the registry key "Settings".
#include "core/mdApplicationSettingSubkeys.h"

#include "core/AppSettings.h"
#include "core/SettingRegistry.h"
#include "platform/vb/Runtime.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace mdApplication {

namespace {

using namespace settingRegistry;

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
    // Series styles take the order of the values; n counts those read so far. They stand
    // in place when every style value is one, named as the saver names the n-th.
    int32_t n = 0;
    bool inPlace = true;
    if (openExisting(reg, settingsSubkey(QStringLiteral("Graph")))) {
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
            else if (isStyleName(e.name)) {
                LegendStyle style;
                const bool isStyle =
                    readLongs(e, {&style.LineStyle, &style.LineColor, &style.DotStyle, &style.DotColor}, true);
                inPlace = inPlace && isStyle && e.name == styleName(n).toLower();
                if (isStyle) {
                    graph.Legends.resize(n);
                    graph.Legends.append(style);
                    ++n;
                }
            } else if (e.name != u"legends")
                readGraphFamily(e, graph);
        });
        reg.CloseRegKey();
    }
    if (n >= 1)
        graph.LegendCount = n;
    if (stored)
        *stored = StoredGraph{graphValues(graph), inPlace && n >= 1};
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
    const qsizetype count = std::min<qsizetype>(graph.LegendCount, graph.Legends.size());
    for (qsizetype i = 0; i < count; ++i) {
        const LegendStyle &l = graph.Legends[i];
        addBytes(key, QStringLiteral("Legend-%1").arg(i), longsBytes({l.LineStyle, l.LineColor, l.DotStyle, l.DotColor}));
    }
    return key;
}

StoredGraph SaveGraphSettings(clsRegEdit &reg, const GraphSettings &graph, const StoredGraph *read)
{
    const QString key = settingsSubkey(QStringLiteral("Graph"));
    const StoredKey values = graphValues(graph);
    if (!read) {
        reg.DeleteRegKey(HKEY_CURRENT_USER, key);
        writeChangedValues(reg, key, values, nullptr);
        return {values, true};
    }
    const auto isStyle = [](const StoredValue &v) { return isStyleName(v.name); };
    StoredKey readStyles, styles;
    std::copy_if(read->values.begin(), read->values.end(), std::back_inserter(readStyles), isStyle);
    std::copy_if(values.begin(), values.end(), std::back_inserter(styles), isStyle);
    const bool changed = !sameValues(readStyles, styles);
    StoredKey base = read->values;
    if (changed && !(read->stylesInPlace && readStyles.size() == styles.size())) {
        // The styles anew: the loader counts every style value it finds.
        QStringList names;
        if (openExisting(reg, key)) {
            forEachValue(reg, [&](const Entry &e) {
                if (isStyleName(e.name))
                    names.append(e.name);
            });
            reg.CloseRegKey();
        }
        for (const QString &name : std::as_const(names))
            reg.DeleteRegValue(HKEY_CURRENT_USER, key, name);
        base.removeIf(isStyle);
    }
    writeChangedValues(reg, key, values, &base);
    return {values, read->stylesInPlace || changed};
}

void LoadLabelSettings(clsRegEdit &reg, AppSettings &settings, StoredLabels *stored)
{
    PageSettings &page = settings.Page;
    page.LabelCount = 0;
    page.Labels.clear();
    std::vector<std::pair<int32_t, QString>> items;
    if (openExisting(reg, labelsKey())) {
        for (const QString &name : subKeyNames(reg)) {
            if (const int32_t n = labelNumber(name))
                items.emplace_back(n, name);
        }
        reg.CloseRegKey();
    }
    std::sort(items.begin(), items.end());

    page.Labels = QList<PrintLabel>(static_cast<qsizetype>(items.size()));
    page.LabelCount = static_cast<int32_t>(items.size());
    bool inPlace = true;
    for (size_t i = 0; i < items.size(); ++i) {
        inPlace = inPlace && items[i].first == static_cast<int32_t>(i + 1);
        if (!openExisting(reg, labelsKey() + u'\\' + items[i].second))
            continue;
        PrintLabel &label = page.Labels[static_cast<qsizetype>(i)];
        forEachValue(reg, [&](const Entry &e) { readLabel(e, label); });
        reg.CloseRegKey();
    }
    if (stored)
        *stored = StoredLabels{labelValues(settings), inPlace};
}

QList<StoredKey> labelValues(const AppSettings &settings)
{
    const PageSettings &page = settings.Page;
    const qsizetype count = std::clamp<qsizetype>(page.LabelCount, 0, page.Labels.size());
    QList<StoredKey> labels(count);
    for (qsizetype i = 0; i < count; ++i) {
        const PrintLabel &label = page.Labels[i];
        addBoolean(labels[i], QStringLiteral("Print"), label.Print);
        addText(labels[i], QStringLiteral("Text"), label.Text);
        addText(labels[i], QStringLiteral("Font"), label.Font);
        addNumber(labels[i], QStringLiteral("Position"), label.Position);
    }
    return labels;
}

StoredLabels SaveLabelSettings(clsRegEdit &reg, const AppSettings &settings, const StoredLabels *read)
{
    const QString key = labelsKey();
    const QList<StoredKey> labels = labelValues(settings);
    const bool changed = !read || !std::equal(read->labels.begin(), read->labels.end(), labels.begin(),
                                              labels.end(), sameValues);
    if (!read || (changed && !read->inPlace)) {
        if (openExisting(reg, key)) {
            const QStringList names = subKeyNames(reg);
            reg.CloseRegKey();
            for (const QString &name : names) {
                if (name.startsWith(u"item-", Qt::CaseInsensitive))
                    reg.DeleteRegKey(HKEY_CURRENT_USER, key + u'\\' + name);
            }
        }
        read = nullptr;
    }
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const bool wasRead = read && i < read->labels.size();
        writeChangedValues(reg, key + u'\\' + itemName(i), labels[i], wasRead ? &read->labels[i] : nullptr);
    }
    for (qsizetype i = labels.size(); read && i < read->labels.size(); ++i)
        reg.DeleteRegKey(HKEY_CURRENT_USER, key + u'\\' + itemName(i));
    return {labels, !read || read->inPlace || changed};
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
