// The subkeys of the registry key "Settings": graph settings ("Graph"), page labels
// ("Labels") and the defaults of the per-result display state ("Contour",
// "Displacement", "Vector").
#pragma once

#include "core/SettingRegistry.h"

#include <QList>

struct AppSettings;
struct ContourSettings;
struct DisplacementSettings;
struct GraphSettings;
struct VectorSettings;

namespace mdApplication {

// The graph settings or the labels as this program last read them from the hive or wrote
// them there, as the savers write them (a value the hive lacked as its default), and
// whether the hive held their list (the series styles, the label subkeys) under the names
// and in the order the saver gives it, so that a save can change the list entry by entry.
struct StoredGraph
{
    settingRegistry::StoredKey values;
    bool stylesInPlace = false;
};
struct StoredLabels
{
    QList<settingRegistry::StoredKey> labels;
    bool inPlace = false;
};

// Reads the key "Graph" into graph; absent values keep what graph holds. Creates no key.
// stored, when given, receives the settings read.
void LoadGraphSettings(clsRegEdit &reg, GraphSettings &graph, StoredGraph *stored = nullptr);
// The values of the key "Graph" for graph, in writing order.
settingRegistry::StoredKey graphValues(const GraphSettings &graph);
// Writes into the key "Graph" the values of graph that differ from read. The series styles
// go one by one while the hive holds them in place and their number stays; otherwise,
// when they changed, every style value is removed and the styles written anew, so none
// beyond the count remains. Without read the key is replaced whole. Answers the settings
// the key holds once this is written.
StoredGraph SaveGraphSettings(clsRegEdit &reg, const GraphSettings &graph, const StoredGraph *read);

// Reads the labels from the "Item-<n>" subkeys of "Labels" in the order of n; creates
// no key. stored, when given, receives the labels read.
void LoadLabelSettings(clsRegEdit &reg, AppSettings &settings, StoredLabels *stored = nullptr);
// The values of each label's subkey, in label order.
QList<settingRegistry::StoredKey> labelValues(const AppSettings &settings);
// Writes the labels that differ from read, each value that differs: a label changed in
// its subkey, one added in a new subkey, one removed with its subkey. Without read, or
// when the hive did not hold the labels in place and they changed, every "Item-*" subkey
// is replaced by one subkey per label. Answers the labels the key holds once this is
// written.
StoredLabels SaveLabelSettings(clsRegEdit &reg, const AppSettings &settings, const StoredLabels *read);

// Each puts its defaults into the record, then reads its key over them.
void LoadDisplacementSettings(DisplacementSettings &displacement);
void LoadVectorSettings(VectorSettings &vector);
void LoadContourSettings(ContourSettings &contour);

// Writes the displacement, vector and contour parts of settings as the defaults, in one
// write of the hive.
void SaveDrawSettings(const AppSettings &settings);

} // namespace mdApplication
