// A small font table of known faces in place of the installed ones, for a test's time:
// Arial, Arial Black, Century, Courier and ＭＳ ゴシック, in that order, Century and
// Courier without the TrueType mark.
#pragma once

#include "core/clsHashTable.h"
#include "core/mdCallback.h"

#include <utility>

namespace testsupport {

class KnownFontTable
{
public:
    KnownFontTable() : m_saved(gFontTable)
    {
        for (const auto &[face, outline] : {std::pair{"Arial", 1}, {"Arial Black", 1}, {"Century", 0},
                                            {"Courier", 0}, {"ＭＳ ゴシック", 1}})
            table.Add(QString::fromUtf8(face), outline);
        gFontTable = &table;
    }
    ~KnownFontTable() { gFontTable = m_saved; }
    KnownFontTable(const KnownFontTable &) = delete;
    KnownFontTable &operator=(const KnownFontTable &) = delete;

    clsHashTable table;

private:
    clsHashTable *m_saved;
};

} // namespace testsupport
