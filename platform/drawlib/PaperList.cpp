// Printer paper lists over Qt's page sizes.
#include "platform/drawlib/PaperList.h"

#include <QPageSize>
#include <QPrinterInfo>

#include <algorithm>

namespace drawlib {

PaperList PaperList::ofPrinter(const QPrinterInfo &printer)
{
    // 256 is the code of any user-defined size: it names no paper.
    constexpr int32_t kUserDefined = 256;
    PaperList list;
    for (const QPageSize &size : printer.supportedPageSizes()) {
        // Sizes without a Windows id have no stable code to store in the settings.
        const int32_t code = size.windowsId();
        if (code <= 0 || code == kUserDefined)
            continue;
        const auto it = std::find_if(list.m_papers.begin(), list.m_papers.end(),
                                     [code](const Paper &paper) { return paper.Code() == code; });
        if (it == list.m_papers.end())
            list.m_papers.append(Paper(size));
        else if (size.key() == QPageSize::key(QPageSize::id(code)))
            *it = Paper(size); // of the printer's names for one code, the standard one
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
