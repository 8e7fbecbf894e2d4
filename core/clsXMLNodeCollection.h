// An ordered list of XML nodes (an element's children or attributes), counted from 0.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class clsXMLNode;

class clsXMLNodeCollection
{
public:
    clsXMLNodeCollection();
    ~clsXMLNodeCollection();
    clsXMLNodeCollection(const clsXMLNodeCollection &) = delete;
    clsXMLNodeCollection &operator=(const clsXMLNodeCollection &) = delete;

    // Appends the node, which the collection then owns; returns it.
    clsXMLNode &Add(std::unique_ptr<clsXMLNode> xmlNode);

    // The node at Index; an index outside 0 to Length() - 1 raises vb::Error 9.
    clsXMLNode &Item(int32_t Index);
    const clsXMLNode &Item(int32_t Index) const;

    int32_t Length() const;

private:
    std::vector<std::unique_ptr<clsXMLNode>> m_nodes;
};
