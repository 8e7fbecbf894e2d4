// The papers a printer offers, in the printer's order.
#pragma once

#include "platform/drawlib/Paper.h"

#include <QList>

#include <cstdint>
#include <optional>

class QPrinterInfo;

namespace drawlib {

class PaperList
{
public:
    PaperList() = default;
    // The printer's papers that have a Windows paper id, each id once: where the printer
    // offers one size under several names, the one Qt knows for that id wins.
    static PaperList ofPrinter(const QPrinterInfo &printer);

    int32_t Count() const { return int32_t(m_papers.size()); }
    // The paper at index (from 0); nothing when index is out of range.
    std::optional<Paper> Item(int32_t index) const;
    // The paper with the code; nothing when the printer does not offer it.
    std::optional<Paper> ItemByCode(int32_t code) const;

private:
    QList<Paper> m_papers;
};

} // namespace drawlib
