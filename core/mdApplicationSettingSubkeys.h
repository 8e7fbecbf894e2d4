// The subkeys of the registry key "Settings": graph settings ("Graph"), page labels
// ("Labels") and the defaults of the per-result display state ("Contour",
// "Displacement", "Vector").
#pragma once

#include "core/AppSettings.h"
#include "core/SettingRegistry.h"

#include <QList>

namespace mdApplication {

// The graph settings as this program last read them from the hive or wrote them there:
// the values of the key "Graph" other than the series styles and their count, as the saver
// writes them (a value the hive lacked as its default), and the series styles up to the
// count (the defaults when the hive held none).
struct StoredGraph
{
    settingRegistry::StoredKey values;
    QList<LegendStyle> styles;
};
// The page labels as this program last read them from the hive or wrote them there.
using StoredLabels = QList<PrintLabel>;

// Reads the key "Graph" into graph; absent values keep what graph holds. Creates no key.
// stored, when given, receives the settings read.
void LoadGraphSettings(clsRegEdit &reg, GraphSettings &graph, StoredGraph *stored = nullptr);
// The values of the key "Graph" for graph, in writing order.
settingRegistry::StoredKey graphValues(const GraphSettings &graph);
// Writes into the key "Graph" the values of graph that differ from read, value by value.
// The series styles, when they differ from read's, are merged slot by slot
// (listMerge::mergeBySlot) with the styles the key holds now and written, each whole, where
// the merged list differs from those, with their count; no style value beyond the list
// stays. Without read the key is replaced whole. Answers the settings graph holds, the
// base of the next save.
StoredGraph SaveGraphSettings(clsRegEdit &reg, const GraphSettings &graph, const StoredGraph *read);

// Reads the labels from the "Item-<n>" subkeys of "Labels" in the order of n; creates
// no key. stored, when given, receives the labels read.
void LoadLabelSettings(clsRegEdit &reg, AppSettings &settings, StoredLabels *stored = nullptr);
// Writes the labels when they differ from read: merged (listMerge::mergeAsLines) with the
// labels the key holds now, each label where the merged list differs from those is written
// whole into its "Item-<n>" subkey (values of other names there stay), and the subkeys
// beyond the merged list are removed. Without read, or when the key's label subkeys are not
// numbered 1 to n, every "Item-*" subkey is replaced by one subkey per label. Answers the
// labels settings holds, the base of the next save.
StoredLabels SaveLabelSettings(clsRegEdit &reg, const AppSettings &settings, const StoredLabels *read);

// Each puts its defaults into the record, then reads its key over them.
void LoadDisplacementSettings(DisplacementSettings &displacement);
void LoadVectorSettings(VectorSettings &vector);
void LoadContourSettings(ContourSettings &contour);

// Writes the displacement, vector and contour parts of settings as the defaults, in one
// write of the hive.
void SaveDrawSettings(const AppSettings &settings);

} // namespace mdApplication
