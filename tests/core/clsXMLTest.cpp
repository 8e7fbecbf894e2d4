// Reading the program's XML files: tree shape, texts, attributes, entities, malformed
// and hostile input.
#include "core/clsXML.h"
#include "core/clsXMLNode.h"
#include "platform/text/Cp932.h"
#include "platform/vb/Runtime.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// name[attr=value,...]{text}(children) — one line that shows a whole subtree.
QString dump(const clsXMLNode &node)
{
    QString s = node.nodeName();
    if (node.Attributes().Length() > 0) {
        QStringList attributes;
        for (int32_t i = 0; i < node.Attributes().Length(); ++i)
            attributes << node.Attributes().Item(i).nodeName() + u'=' + node.Attributes().Item(i).Text();
        s += u'[' + attributes.join(u',') + u']';
    }
    if (!node.Text().isEmpty())
        s += u'{' + node.Text() + u'}';
    if (node.childNodes().Length() > 0) {
        QStringList children;
        for (int32_t i = 0; i < node.childNodes().Length(); ++i)
            children << dump(node.childNodes().Item(i));
        s += u'(' + children.join(u' ') + u')';
    }
    return s;
}

QString dump(const clsXMLNodeCollection &top)
{
    QStringList nodes;
    for (int32_t i = 0; i < top.Length(); ++i)
        nodes << dump(top.Item(i));
    return nodes.join(u' ');
}

class XmlTest : public ::testing::Test
{
protected:
    // Writes text as CP932 bytes and loads it.
    bool load(const QString &text)
    {
        const QString path = m_dir.filePath(QStringLiteral("doc.xml"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text::toAnsi(text));
        file.close();
        return m_xml.Load(path);
    }

    QTemporaryDir m_dir;
    clsXML m_xml;
};

TEST_F(XmlTest, ReadsPropertyFileShape)
{
    const QString doc = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n"
        "<QVDPROPERTY>\r\n"
        "  <currentstep>3</currentstep>\r\n"
        "  <vector>\r\n"
        "    <items>\r\n"
        "      <itemset default=\"true\">\r\n"
        "        <name>変位 &amp; 応力</name>\r\n"
        "      </itemset>\r\n"
        "    </items>\r\n"
        "  </vector>\r\n"
        "</QVDPROPERTY>\r\n");
    ASSERT_TRUE(load(doc));
    ASSERT_NE(m_xml.lastChild(), nullptr);
    EXPECT_EQ(dump(*m_xml.childNodes()),
              QStringLiteral("QVDPROPERTY(currentstep{3} vector(items(itemset[default=true]"
                             "(name{変位 & 応力}))))"));
}

TEST_F(XmlTest, TreeShapes)
{
    struct Case
    {
        const char *input;
        bool loaded;
        const char *tree;
    };
    const Case cases[] = {
        // Empty element: the text after it belongs to the parent.
        {"<a><x/>tail</a>", true, "a{tail}(x)"},
        {"<a><x />tail</a>", true, "a{tail}(x)"},
        // End tags match without regard to case.
        {"<A>1</a><b>2</B>", true, "A{1} b{2}"},
        // Text before and after a child is joined without a separator.
        {"<a> before <b>in</b> after </a>", true, "a{beforeafter}(b{in})"},
        // A ">" inside a comment ends the comment.
        {"<a>x<!-- c > d -->y</a>", true, "a{xd -->y}"},
        {"<a b=\"1\" c=\"2\"/>", true, "a[b=1,c=2]"},
        {"<a b= \"1\" c=2 d e=f>", true, "a[b=1,c=2,d e=f]"},
        {"<a b=1 c=>", true, "a[b=1]"},
        {"<a \"q\"=\"\"/>", true, "a[q=]"},
        // A stray end tag inside an element is skipped; at the top level it ends reading.
        {"<a>1</b>2</a>", true, "a{12}"},
        {"<a/></x><b/>", false, "a"},
        {"</x><a/>", false, ""},
        // A file cut short keeps what was read.
        {"<a><b>1</b><c>text", true, "a(b{1} c)"},
        {"<a><b", true, "a"},
        {"no element", false, ""},
        {"<a", false, ""},
        // Only CR LF pairs are removed; blanks are trimmed, tabs stay.
        {"<a>\r\n  <b>\t1 </b>\r\n</a>", true, "a(b{\t1})"},
        // A ">" in text is text.
        {"<a>x > y</a>", true, "a{x > y}"},
        // Degenerate tags never read outside the text.
        {"<>< >x</>", true, "({x})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(load(QString::fromUtf8(c.input)), c.loaded);
        ASSERT_NE(m_xml.childNodes(), nullptr);
        EXPECT_EQ(dump(*m_xml.childNodes()), QString::fromUtf8(c.tree));
    }
}

TEST_F(XmlTest, DecodesEntitiesAndKeepsBareAmpersands)
{
    ASSERT_TRUE(load(QStringLiteral(
        "<a v=\"&quot;x&amp;y&quot;\">&lt;b&gt; &amp;amp; &apos;&#65;&#x42;&#x3042;&#X1F600;'"
        " R&D &unknown; &#xZZ; &#0; &#xD800; &#1114112; &amp</a>")));
    const clsXMLNode &a = *m_xml.lastChild();
    EXPECT_EQ(a.Text(), QStringLiteral("<b> &amp; 'ABあ\U0001F600' R&D &unknown; &#xZZ; &#0; "
                                       "&#xD800; &#1114112; &amp"));
    EXPECT_EQ(a.Attributes().Item(0).Text(), QStringLiteral("\"x&y\""));
}

TEST_F(XmlTest, LastChildAndCollections)
{
    EXPECT_EQ(m_xml.childNodes(), nullptr);
    EXPECT_EQ(m_xml.lastChild(), nullptr);

    EXPECT_FALSE(m_xml.Load(m_dir.filePath(QStringLiteral("missing.xml"))));
    ASSERT_NE(m_xml.childNodes(), nullptr);
    EXPECT_EQ(m_xml.childNodes()->Length(), 0);
    EXPECT_EQ(m_xml.lastChild(), nullptr);

    ASSERT_TRUE(load(QStringLiteral("<a/><b/>")));
    EXPECT_EQ(m_xml.lastChild()->nodeName(), QStringLiteral("b"));

    clsXMLNodeCollection empty;
    EXPECT_EQ(empty.Length(), 0);
    for (int32_t index : {0, -1}) {
        try {
            (void)empty.Item(index);
            ADD_FAILURE() << "no index error for " << index;
        } catch (const vb::Error &e) {
            EXPECT_EQ(e.number(), 9);
        }
    }
    EXPECT_THROW((void)m_xml.childNodes()->Item(2), vb::Error);
}

TEST_F(XmlTest, DeepNestingIsCappedWithoutRecursion)
{
    const auto nested = [](int depth) {
        return QStringLiteral("<e>").repeated(depth) + QStringLiteral("</e>").repeated(depth);
    };
    const auto depthOf = [](const clsXMLNode *node) {
        int depth = 0;
        for (; node; ++depth)
            node = node->childNodes().Length() > 0 ? &node->childNodes().Item(0) : nullptr;
        return depth;
    };

    ASSERT_TRUE(load(nested(clsXML::kMaxDepth)));
    EXPECT_EQ(depthOf(m_xml.lastChild()), clsXML::kMaxDepth);

    // Far deeper than any call stack would take: reading stops at the cap.
    EXPECT_FALSE(load(nested(200000)));
    EXPECT_EQ(depthOf(m_xml.lastChild()), clsXML::kMaxDepth);
}

// An element's text in many segments (a comment between every two characters) is gathered
// in one pass, also when the reading stops early.
TEST_F(XmlTest, TextOfManySegmentsIsGatheredInOnePass)
{
    constexpr int kSegments = 600000;
    ASSERT_TRUE(load(QStringLiteral("<r>") + QStringLiteral("x<!---->").repeated(kSegments) + QStringLiteral("</r>")));
    EXPECT_EQ(m_xml.lastChild()->Text(), QStringLiteral("x").repeated(kSegments));

    EXPECT_FALSE(load(QStringLiteral("<a>one<!---->two<b>in</b>three") + QStringLiteral("<e>").repeated(300)));
    EXPECT_EQ(dump(*m_xml.childNodes()).left(24), QStringLiteral("a{onetwothree}(b{in} e(e"));
}

} // namespace
