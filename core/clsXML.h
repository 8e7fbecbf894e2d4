// A small reader for the program's own XML files (the property file): elements with
// their texts and attributes, CP932 text, comments and the declaration skipped.
#pragma once

#include "core/clsXMLNodeCollection.h"

#include <QString>

#include <memory>

class clsXMLNode;

class clsXML
{
public:
    // Deepest nesting of elements that Load reads; a deeper start tag ends the reading.
    static constexpr int kMaxDepth = 256;

    clsXML();
    ~clsXML();
    clsXML(const clsXML &) = delete;
    clsXML &operator=(const clsXML &) = delete;

    // The top-level elements of the last file read; nullptr before the first Load.
    const clsXMLNodeCollection *childNodes() const;

    // The last top-level element; nullptr when there is none or before the first Load.
    const clsXMLNode *lastChild() const;

    // Reads the file into a new tree. True when at least one top-level element was read
    // and the reading was not cut short by a stray top-level end tag or too deep nesting
    // (the elements read until then are kept). Element texts and attribute values have
    // the entities &amp; &lt; &gt; &quot; &apos; and &#NN; &#xNN; decoded; any other "&"
    // stays as written. Never raises an error.
    bool Load(const QString &strFileName);

private:
    std::unique_ptr<clsXMLNodeCollection> m_childNodes;
};
