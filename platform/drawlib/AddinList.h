// The installed add-ins, numbered from 1 in the order they were installed.
#pragma once

#include "platform/drawlib/Addin.h"

#include <QList>

#include <cstdint>
#include <memory>

namespace drawlib {

class AddinManager;

class AddinList
{
public:
    int32_t Count() const { return int32_t(m_items.size()); }
    // Add-in n (from 1); null outside 1 to Count.
    std::shared_ptr<Addin> Item(int32_t n) const;
    // Uninstalls add-in n: its record leaves the hive and the add-in the list. What was added
    // to the record by hand (other values, sub-keys, lines) is copied to the hive's ".kept"
    // file first. False, with nothing changed, outside 1 to Count, while an add-in runs, or
    // when the hive or that copy cannot be written.
    bool Remove(int32_t n);

private:
    friend class AddinManager;
    explicit AddinList(AddinManager &manager) : m_manager(manager) {}

    AddinManager &m_manager;
    QList<std::shared_ptr<Addin>> m_items;
};

} // namespace drawlib
