// Application-wide procedures: start-up, messages, macro expansion, contour colours.
#pragma once

#include <QString>

#include <cstdint>

class clsStringArray;

namespace mdApplication {

// Returns strText with, for each entry of cMacros in order, every occurrence of the
// entry's text replaced by its private data (case-sensitive, left to right).
QString ExpandMacros(const QString &strText, const clsStringArray &cMacros);

} // namespace mdApplication
