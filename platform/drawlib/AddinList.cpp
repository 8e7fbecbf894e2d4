// The list of installed add-ins.
#include "platform/drawlib/AddinList.h"

#include "platform/drawlib/AddinManager.h"

namespace drawlib {

std::shared_ptr<Addin> AddinList::Item(int32_t n) const
{
    if (n < 1 || n > Count())
        return nullptr;
    return m_items[n - 1];
}

bool AddinList::Remove(int32_t n)
{
    return m_manager.uninstall(n);
}

} // namespace drawlib
