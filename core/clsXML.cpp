// A small reader for the program's own XML files.
#include "core/clsXML.h"

#include "core/clsXMLNode.h"
#include "core/mdTips.h"

#include <optional>
#include <utility>
#include <vector>

namespace {

// Blanks (spaces) are the only characters trimmed; tabs and lone line breaks stay.
QStringView trimBlanks(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s[begin] == u' ')
        ++begin;
    while (end > begin && s[end - 1] == u' ')
        --end;
    return s.sliced(begin, end - begin);
}

// One pair of enclosing double quotes removed; a lone double quote gives an empty text.
QStringView unquote(QStringView s)
{
    if (s.startsWith(u'"') && s.endsWith(u'"'))
        return s.size() >= 2 ? s.sliced(1, s.size() - 2) : QStringView();
    return s;
}

// The value of a decimal or hexadecimal digit, -1 for any other character.
int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (base == 16 && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (base == 16 && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The character an entity name (the text between "&" and ";") stands for.
std::optional<QString> entityText(QStringView name)
{
    if (name == u"amp")
        return QStringLiteral("&");
    if (name == u"lt")
        return QStringLiteral("<");
    if (name == u"gt")
        return QStringLiteral(">");
    if (name == u"quot")
        return QStringLiteral("\"");
    if (name == u"apos")
        return QStringLiteral("'");
    if (!name.startsWith(u'#'))
        return std::nullopt;
    QStringView digits = name.sliced(1);
    int base = 10;
    if (digits.startsWith(u'x') || digits.startsWith(u'X')) {
        digits = digits.sliced(1);
        base = 16;
    }
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    char32_t code = 0;
    for (QChar c : digits) {
        const int digit = digitValue(c, base);
        if (digit < 0)
            return std::nullopt;
        code = code * static_cast<char32_t>(base) + static_cast<char32_t>(digit);
    }
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return QString::fromUcs4(&code, 1);
}

// Decodes the entities and character references; an "&" that starts none stays.
QString decodeEntities(QStringView s)
{
    if (!s.contains(u'&'))
        return s.toString();
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        if (s[i] == u'&') {
            const qsizetype semi = s.indexOf(u';', i + 1);
            if (semi > i + 1 && semi - i <= 12) {
                if (const auto decoded = entityText(s.sliced(i + 1, semi - i - 1))) {
                    out += *decoded;
                    i = semi + 1;
                    continue;
                }
            }
        }
        out += s[i++];
    }
    return out;
}

// The element name of a start tag: up to the first blank, else the tag without "<" and
// ">" (and without the "/" of an empty-element tag).
QString elementName(QStringView tag)
{
    const qsizetype blank = tag.indexOf(u' ');
    if (blank >= 0)
        return tag.sliced(1, blank - 1).toString();
    QStringView name = tag.sliced(1, tag.size() - 2);
    if (name.endsWith(u'/'))
        name.chop(1);
    return name.toString();
}

// Reads name=value pairs from a start tag; values end at a blank (one blank right after
// "=" is passed over) and lose one pair of enclosing quotes.
void readAttributes(QStringView tag, const QString &name, clsXMLNode &node)
{
    QStringView s = tag.sliced(1 + name.size());
    s = trimBlanks(s.first(s.size() - 1));
    if (s.endsWith(u'/'))
        s = trimBlanks(s.first(s.size() - 1));
    while (!s.isEmpty()) {
        const qsizetype eq = s.indexOf(u'=');
        if (eq <= 0 || eq == s.size() - 1)
            return;
        auto attribute = std::make_unique<clsXMLNode>();
        attribute->setNodeName(unquote(trimBlanks(s.first(eq))).toString());
        const qsizetype searchFrom = s[eq + 1] == u' ' ? eq + 2 : eq + 1;
        const qsizetype blank = s.indexOf(u' ', searchFrom);
        const qsizetype end = blank >= 0 ? blank : s.size();
        const QStringView value = s.sliced(eq + 1, end - eq - 1);
        attribute->setText(decodeEntities(unquote(trimBlanks(value))));
        node.Attributes().Add(std::move(attribute));
        if (blank < 0)
            return;
        s = s.sliced(blank + 1);
    }
}

// Walks the text once; open elements sit on an explicit stack, so deep nesting costs
// no call depth.
class Reader
{
public:
    Reader(QStringView text, clsXMLNodeCollection &top) : m_text(text), m_top(top) {}

    // False when a stray end tag at the top level or too deep nesting ended the reading.
    bool run()
    {
        for (;;) {
            QStringView tag;
            if (!nextTag(tag))
                return true;
            const QChar second = tag[1];
            if (second == u'!' || second == u'?')
                continue;
            if (second == u'/')
                return false;
            if (!readElement(tag))
                return false;
        }
    }

private:
    struct OpenElement
    {
        clsXMLNode *node;
        QString endTag;
        QString text; // the text segments read so far, joined; the node's text at its end
    };

    // Ends the innermost open element: it takes the text gathered for it.
    void closeElement()
    {
        OpenElement &open = m_open.back();
        if (!open.text.isEmpty())
            open.node->setText(std::move(open.text));
        m_open.pop_back();
    }

    // The next tag, from the next "<" to the first ">" after it; before receives the text
    // up to that "<" (empty when there is none). False when no complete tag is left.
    bool nextTag(QStringView &tag, QStringView *before = nullptr)
    {
        const qsizetype lt = m_text.indexOf(u'<', m_pos);
        if (before)
            *before = lt < 0 ? QStringView() : m_text.sliced(m_pos, lt - m_pos);
        const qsizetype gt = lt < 0 ? -1 : m_text.indexOf(u'>', lt);
        if (gt < 0) {
            m_pos = m_text.size();
            return false;
        }
        tag = m_text.sliced(lt, gt - lt + 1);
        m_pos = gt + 1;
        return true;
    }

    bool readElement(QStringView startTag)
    {
        if (!openElement(startTag, m_top))
            return false;
        bool complete = true;
        while (!m_open.empty()) {
            OpenElement &open = m_open.back();
            QStringView before;
            QStringView tag;
            const bool found = nextTag(tag, &before);
            const QStringView segment = trimBlanks(before);
            if (!segment.isEmpty())
                open.text += decodeEntities(segment);
            if (!found)
                break; // the text ran out: every open element ends with what was read
            if (tag.compare(open.endTag, Qt::CaseInsensitive) == 0) {
                closeElement();
                continue;
            }
            const QChar second = tag[1];
            if (second == u'?' || second == u'!' || second == u'/')
                continue;
            if (!openElement(tag, open.node->childNodes())) {
                complete = false;
                break;
            }
        }
        while (!m_open.empty())
            closeElement();
        return complete;
    }

    bool openElement(QStringView tag, clsXMLNodeCollection &parent)
    {
        if (m_open.size() >= static_cast<size_t>(clsXML::kMaxDepth))
            return false;
        auto created = std::make_unique<clsXMLNode>();
        const QString name = elementName(tag);
        created->setNodeName(name);
        clsXMLNode &node = parent.Add(std::move(created));
        readAttributes(tag, name, node);
        if (!tag.endsWith(u"/>"))
            m_open.push_back({&node, QStringLiteral("</") + name + u'>', QString()});
        return true;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    clsXMLNodeCollection &m_top;
    std::vector<OpenElement> m_open;
};

} // namespace

clsXML::clsXML() = default;
clsXML::~clsXML() = default;

const clsXMLNodeCollection *clsXML::childNodes() const
{
    return m_childNodes.get();
}

const clsXMLNode *clsXML::lastChild() const
{
    if (!m_childNodes || m_childNodes->Length() == 0)
        return nullptr;
    return &m_childNodes->Item(m_childNodes->Length() - 1);
}

bool clsXML::Load(const QString &strFileName)
{
    m_childNodes = std::make_unique<clsXMLNodeCollection>();
    QString text = mdTips::ReadTextFile(strFileName);
    text.remove(QStringLiteral("\r\n"));
    Reader reader(text, *m_childNodes);
    const bool complete = reader.run();
    return complete && m_childNodes->Length() > 0;
}
