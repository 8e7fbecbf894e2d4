// The pick list: numbers of the nodes or of the elements the user has picked, in the
// order they were added; one kind at a time.
#pragma once

#include <QList>

#include <cstdint>

// The kind of the picked objects.
enum PickObjectType : int32_t {
    pickNothing = 0,
    pickNodes = 1,
    pickElements = 2,
};

class clsMouse
{
public:
    // Appends nObject; ignored when the list holds objects of another kind.
    void Add(int32_t nObject, int32_t eType);
    void Clear();
    int32_t Count() const { return static_cast<int32_t>(m_items.size()); }
    // The number at index (0-based); vb::Error 9 outside the list.
    int32_t Item(int32_t index) const;
    int32_t ObjectType() const { return m_objectType; }
    // Removes one entry; an index below 0 or at or beyond Count() removes the last one.
    void Remove(int32_t index);

private:
    QList<int32_t> m_items;
    int32_t m_objectType = pickNothing;
};
