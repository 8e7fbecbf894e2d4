// The system's printers, as the program's page settings need them.
#include "platform/vb/Runtime.h"

#include <QPrinterInfo>

namespace vb {

QString DefaultPrinterName()
{
    const QString name = QPrinterInfo::defaultPrinterName();
    if (!name.isEmpty())
        return name;
    const QStringList names = QPrinterInfo::availablePrinterNames();
    return names.isEmpty() ? QString() : names.first();
}

} // namespace vb
