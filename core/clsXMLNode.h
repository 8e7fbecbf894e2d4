// One node of an XML tree: an element (name, text, attributes, child elements) or an
// attribute (name and value in Text).
#pragma once

#include "core/clsXMLNodeCollection.h"

#include <QString>

class clsXMLNode
{
public:
    clsXMLNode() = default;
    clsXMLNode(const clsXMLNode &) = delete;
    clsXMLNode &operator=(const clsXMLNode &) = delete;

    const QString &nodeName() const;
    void setNodeName(const QString &name);

    // An element's text segments joined, or an attribute's value.
    const QString &Text() const;
    void setText(const QString &text);

    // The attributes in the order written; empty for an attribute node.
    clsXMLNodeCollection &Attributes();
    const clsXMLNodeCollection &Attributes() const;

    // The child elements in document order.
    clsXMLNodeCollection &childNodes();
    const clsXMLNodeCollection &childNodes() const;

private:
    QString m_nodeName;
    QString m_text;
    clsXMLNodeCollection m_attributes;
    clsXMLNodeCollection m_childNodes;
};
