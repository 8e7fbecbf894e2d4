// The program settings in the registry key "Software\Project Quarn\velorn\1.0\Settings"
// and its "Graph" and "Labels" subkeys: read once at start-up, written once at the end.
#pragma once

struct AppSettings;

namespace mdApplication {

// Program defaults, then the registry. Also records the program's folder as the
// product key's default value and makes the keys "Settings", "Graph" and "Labels" when
// they are missing; a start that finds them so writes nothing. A hive that cannot be
// written is still read whole.
void LoadSettings(AppSettings &settings);

// Writes the program settings, the graph settings and the page labels, in one write of
// the hive: a save that fails leaves the hive as it was. Only what this program changed
// since it last read or wrote the same hive is written: values value by value (a value the
// hive lacked reads as its default, so leaving it so is no change), the series styles and
// the labels as lists merged with those the hive holds now (SaveGraphSettings,
// SaveLabelSettings); so another instance's changes to the rest survive. Everything is
// written when this program has not read that hive.
void SaveSettings(const AppSettings &settings);

} // namespace mdApplication
