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

// Reads the key "Graph" into graph; absent values keep what graph holds. Creates no key.
// stored, when given, receives the key's values as they are stored.
void LoadGraphSettings(clsRegEdit &reg, GraphSettings &graph, settingRegistry::StoredKey *stored = nullptr);
// The values of the key "Graph" for graph, in writing order.
settingRegistry::StoredKey graphValues(const GraphSettings &graph);
// Replaces the key "Graph" with the values of graph.
void SaveGraphSettings(clsRegEdit &reg, const GraphSettings &graph);

// Reads the labels from the "Item-<n>" subkeys of "Labels" in the order of n; creates
// no key. stored, when given, receives each label subkey's values as they are stored.
void LoadLabelSettings(clsRegEdit &reg, AppSettings &settings,
                       QList<settingRegistry::StoredKey> *stored = nullptr);
// The values of each label's subkey, in label order.
QList<settingRegistry::StoredKey> labelValues(const AppSettings &settings);
// Replaces every "Item-*" subkey of "Labels" with one subkey per label.
void SaveLabelSettings(clsRegEdit &reg, const AppSettings &settings);

// Each puts its defaults into the record, then reads its key over them.
void LoadDisplacementSettings(DisplacementSettings &displacement);
void LoadVectorSettings(VectorSettings &vector);
void LoadContourSettings(ContourSettings &contour);

// Writes the displacement, vector and contour parts of settings as the defaults, in one
// write of the hive.
void SaveDrawSettings(const AppSettings &settings);

} // namespace mdApplication
