// The property file beside a result ("<result>.property"): how that result was last
// displayed, as a small Shift_JIS XML document.
#pragma once

#include <QString>

class clsXMLNode;
struct AppSettings;
struct ContourSettings;
struct DifferenceSettings;
struct DisplacementSettings;
struct ResultModel;
struct ValueSettings;
struct VectorSettings;

namespace mdApplication {

// The property file's path for a result file.
QString PropertyFilePath(const QString &resultPath);

// Writes the property file of model from settings and model, atomically. False when the
// result file does not exist or the file could not be written (nothing is then changed);
// error (when given) then receives the errno of the call that failed, and 0 when there was
// no result file to write beside.
bool SavePropertyFile(const AppSettings &settings, const ResultModel &model, int *error = nullptr);

// Resets the per-result state (ResetDrawSettings), then applies the property file. False
// when the result file or its property file is missing or holds no element.
bool LoadPropertyFile(AppSettings &settings, ResultModel &model);

// Element readers: each applies the children of one element to its record part.
void ReadDifferenceNode(const clsXMLNode &element, DifferenceSettings &difference);
void ReadValueNode(const clsXMLNode &element, ValueSettings &value);
void ReadDisplacementNode(const clsXMLNode &element, DisplacementSettings &displacement);
void ReadVectorNode(const clsXMLNode &element, VectorSettings &vector);
void ReadContourNode(const clsXMLNode &element, ContourSettings &contour, ResultModel &model);

} // namespace mdApplication
