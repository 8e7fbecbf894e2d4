// Printer paper lists over Qt's page sizes.
#include "platform/drawlib/PaperList.h"

#include <QPageSize>
#include <QPrinterInfo>

#include <algorithm>

namespace drawlib {

PaperList PaperList::ofPrinter(const QPrinterInfo &printer)
{
    PaperList list;
    for (const QPageSize &size : printer.supportedPageSizes()) {
        // Sizes without a Windows id have no stable code to store in the settings.
        const int32_t code = size.windowsId();
        if (code <= 0 || list.ItemByCode(code))
            continue;
        list.m_papers.append(Paper(size.name(), code));
    }
    return list;
}

std::optional<Paper> PaperList::Item(int32_t index) const
{
    if (index < 0 || index >= Count())
        return std::nullopt;
    return m_papers[index];
}

std::optional<Paper> PaperList::ItemByCode(int32_t code) const
{
    const auto it = std::find_if(m_papers.cbegin(), m_papers.cend(),
                                 [code](const Paper &paper) { return paper.Code() == code; });
    if (it == m_papers.cend())
        return std::nullopt;
    return *it;
}

} // namespace drawlib
