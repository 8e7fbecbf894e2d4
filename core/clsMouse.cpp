// The pick list of the main window.
#include "core/clsMouse.h"

#include "platform/vb/Runtime.h"

// Keeps a list of picked numbers that share one type, which Add sets and which returns to
// pickNothing once the list is empty, so that another type can be picked.
void clsMouse::Add(int32_t nObject, int32_t eType)
{
    if (m_objectType != pickNothing && eType != m_objectType)
        return;
    m_items.append(nObject);
    m_objectType = eType;
}

void clsMouse::Clear()
{
    m_items.clear();
    m_objectType = pickNothing;
}

int32_t clsMouse::Item(int32_t index) const
{
    if (index < 0 || index >= Count())
        vb::RaiseSubscriptOutOfRange();
    return m_items.at(index);
}

void clsMouse::Remove(int32_t index)
{
    if (m_items.isEmpty())
        return;
    // With 3 entries, index -1 or 5 removes entry 2.
    m_items.removeAt((index < 0 || index >= Count()) ? m_items.size() - 1 : index);
    if (m_items.isEmpty())
        m_objectType = pickNothing;
}
