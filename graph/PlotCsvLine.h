// The field splitter of the plotting engine's CSV data file.
#pragma once

#include <QStringList>
#include <QStringView>

namespace plot {

// The fields of one line, numbered from 1 by callers: a double quote switches quoting on
// and off and is dropped (so a doubled quote disappears); a comma, CR or LF outside
// quotes ends a field (an empty field counts); blanks, ideographic blanks and tabs
// outside quotes are dropped. The last field is kept only when it is not empty.
QStringList SplitCsvLine(QStringView line);

} // namespace plot
