// One node of an XML tree.
#include "core/clsXMLNode.h"

// Plain accessors over a node's name, text and two collections; the collection getters return
// references to the members, so nodes added through them belong to this node and die with it.
const QString &clsXMLNode::nodeName() const { return m_nodeName; }
void clsXMLNode::setNodeName(const QString &name) { m_nodeName = name; }

const QString &clsXMLNode::Text() const { return m_text; }
void clsXMLNode::setText(const QString &text) { m_text = text; }

clsXMLNodeCollection &clsXMLNode::Attributes() { return m_attributes; }
const clsXMLNodeCollection &clsXMLNode::Attributes() const { return m_attributes; }

clsXMLNodeCollection &clsXMLNode::childNodes() { return m_childNodes; }
const clsXMLNodeCollection &clsXMLNode::childNodes() const { return m_childNodes; }
