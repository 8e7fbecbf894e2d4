// The field splitter of the plotting engine's CSV data file.
#include "graph/PlotCsvLine.h"

namespace plot {

// Splits a line in one pass over its characters, with a quoting flag as the only context.
QStringList SplitCsvLine(QStringView line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (const QChar c : line) {
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            field += c;
        } else if (c == u',' || c == u'\r' || c == u'\n') {
            // A line still ending in CR LF gains an empty field, since CR and LF each end one.
            fields.append(field);
            field.clear();
        } else if (c != u' ' && c != QChar(0x3000) && c != u'\t') {
            field += c;
        }
    }
    if (!field.isEmpty())
        fields.append(field);
    return fields;
}

} // namespace plot
