// An ordered list of XML nodes.
#include "core/clsXMLNodeCollection.h"

#include "core/clsXMLNode.h"
#include "platform/vb/Runtime.h"

// Holds nodes through owning pointers in a vector, so a reference from Add or Item stays valid
// when later additions reallocate it. Construction and destruction are defined here because
// deleting the nodes needs the complete clsXMLNode.
clsXMLNodeCollection::clsXMLNodeCollection() = default;
clsXMLNodeCollection::~clsXMLNodeCollection() = default;

clsXMLNode &clsXMLNodeCollection::Add(std::unique_ptr<clsXMLNode> xmlNode)
{
    m_nodes.push_back(std::move(xmlNode));
    return *m_nodes.back();
}

clsXMLNode &clsXMLNodeCollection::Item(int32_t Index)
{
    if (Index < 0 || Index >= Length())
        vb::RaiseSubscriptOutOfRange();
    return *m_nodes[static_cast<size_t>(Index)];
}

const clsXMLNode &clsXMLNodeCollection::Item(int32_t Index) const
{
    return const_cast<clsXMLNodeCollection *>(this)->Item(Index);
}

int32_t clsXMLNodeCollection::Length() const
{
    return static_cast<int32_t>(m_nodes.size());
}
