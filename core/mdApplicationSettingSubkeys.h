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
// Writes into the key "Graph" the values of graph that differ from read, value by value.
// The series styles, when they differ from read's, are merged slot by slot
// (listMerge::mergeBySlot) with the styles the key holds now and written, each whole, where
// the merged list differs from those, with their count; no style value beyond the list
// stays. Without read every value is written and the styles are graph's. Values the loader
// takes for no style stay; one under a style slot's name that is written, or a style under
// another name than "Legend-<n>" when the styles are written anew, is copied aside to the
// hive's ".kept" first. Answers the settings graph holds, the base of the next save.
StoredGraph SaveGraphSettings(clsRegEdit &reg, const GraphSettings &graph, const StoredGraph *read);

// Reads the labels from the "Item-<n>" subkeys of "Labels" in the order of n; creates
// no key. stored, when given, receives the labels read.
void LoadLabelSettings(clsRegEdit &reg, AppSettings &settings, StoredLabels *stored = nullptr);
// Writes the labels when they differ from read: merged (listMerge::mergeAsLines) with the labels
// the key holds now. Each label keeps the subkey of the stored label it comes from (the one
// it keeps or changes, where which label became which is certain), renumbered
// "Item-<its place>" with whatever else that subkey holds, and is written whole into it
// where it differs; the subkeys of the other stored labels (gone, or their pairing a guess)
// are removed, what was added to them by hand copied aside to the hive's ".kept" first.
// Without read no label comes from a stored one: every "Item-<n>" subkey is replaced by one
// subkey per label. Subkeys of other names stay. Answers the labels settings holds, the
// base of the next save.
StoredLabels SaveLabelSettings(clsRegEdit &reg, const AppSettings &settings, const StoredLabels *read);

// Each puts its defaults into the record (InitDisplacementSettings, InitVectorSettings,
// InitContourSettings and 20 bands of the manual range), then reads its key over them.
void LoadDisplacementSettings(DisplacementSettings &displacement);
void LoadVectorSettings(VectorSettings &vector);
void LoadContourSettings(ContourSettings &contour);

// Writes the displacement, vector and contour parts of settings as the defaults, in one
// write of the hive.
void SaveDrawSettings(const AppSettings &settings);

} // namespace mdApplication
