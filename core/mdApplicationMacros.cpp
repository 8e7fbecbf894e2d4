// Text macros: placeholders replaced by the private data of a string list.
#include "core/mdApplication.h"

#include "core/clsStringArray.h"

namespace mdApplication {

QString ExpandMacros(const QString &strText, const clsStringArray &cMacros)
{
    QString text = strText;
    for (int32_t i = 0; i < cMacros.Count(); ++i) {
        const QString placeholder = cMacros.Item(i);
        if (!placeholder.isEmpty())
            text.replace(placeholder, cMacros.PrivateData(i), Qt::CaseSensitive);
    }
    return text;
}

} // namespace mdApplication
