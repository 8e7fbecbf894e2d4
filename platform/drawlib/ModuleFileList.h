// The module files found in a folder, in the order of their file names.
#pragma once

#include "platform/drawlib/ModuleFile.h"

#include <QList>

#include <cstdint>
#include <memory>

namespace drawlib {

class ModuleFileList
{
public:
    int32_t Count() const { return int32_t(m_items.size()); }
    // Module file n (from 1); null outside 1 to Count.
    std::shared_ptr<ModuleFile> Item(int32_t n) const
    {
        return n < 1 || n > Count() ? nullptr : m_items[n - 1];
    }

    void append(std::shared_ptr<ModuleFile> file) { m_items.append(std::move(file)); }

private:
    QList<std::shared_ptr<ModuleFile>> m_items;
};

} // namespace drawlib
