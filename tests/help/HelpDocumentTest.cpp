// Help document text: titles, excerpts, character references, the word test, decoding and
// reading, over small documents written as bytes.
#include "help/HelpDocument.h"
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace HelpDocument;

namespace {

// "日本語" in CP932 and in UTF-8, and "ア" in CP932 (its second byte is "A").
const QByteArray kNihongoAnsi = QByteArray::fromHex("93fa967b8cea");
const QByteArray kNihongoUtf8 = QStringLiteral("日本語").toUtf8();
const QByteArray kKatakanaA = QByteArray::fromHex("8341");

std::string show(const QString &s)
{
    return s.toStdString();
}

} // namespace

TEST(HelpDocument, Titles)
{
    struct Case
    {
        const char *text;
        const char *title;
    };
    const Case cases[] = {
        {"<html><head><TiTlE>  Tag Title  </tItLe></head><p>body</p>", "Tag Title"},
        {"<title>never closed<p>body</p>", ""},
        {"<p>First paragraph</p><p>Second paragraph</p>", "Second paragraph"},
        {"<p>The paragraph</p>plain text without a tag after it", "The paragraph"},
        {"no markup at all", ""},
        {"", ""},
        // A line break right after a tag is dropped, CR LF or a lone LF alike; runs of
        // blanks only do not count.
        {"<p>kept</p>\r\n<p>   </p>", "kept"},
        {"<html>\n<body>\n<h1>Head</h1>\n<p>Last paragraph</p>\n</body>\n</html>\n", "Last paragraph"},
        // Blanks are trimmed, tabs and a second line break are not.
        {"<p>kept</p>\t<br>", "\t"},
        {"<p>kept</p>\n\n<br>", "\n"},
        {"<p>kept</p>\r\n\r\n<br>", "\r\n"},
        // Upper-casing for the tag search keeps every position: "ß" stays one unit.
        {"<p>ßßßßßß</p><TITLE>Straße</TITLE>", "Straße"},
        // Every ">" starts a new run, even without a "<" before it.
        {"a>b>c<x>", "c"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(show(GetTitle(QString::fromUtf8(c.text))), c.title);
    }
}

TEST(HelpDocument, Excerpts)
{
    struct Case
    {
        const char *text;
        int limit;
        const char *excerpt; // after "<抜粋>" and CR LF
    };
    const Case cases[] = {
        // The run between <body> and <p> begins with a line break and is skipped; two
        // blanks collapse. A lone LF is a line break as CR LF is.
        {"<body>\r\n<p>two  words</p></body>", 128, "two words"},
        {"<body>\n<p>two  words</p></body>", 128, "two words"},
        // The last run has no "<": it is taken whole, its line breaks become blanks.
        {"<p>para</p>\r\nfinal line", 128, "para final line"},
        {"<p>para</p>\nfinal\nline", 128, "para final line"},
        // A run that begins with a line break is skipped whole, even with text after it.
        {"<b>x</b>\r\nskipped<p>y</p>", 128, "xy"},
        {"<title>T</title>\n<h1>Head</h1>\n<p>Para\ngraph</p>\n", 128, "THeadPara graph"},
        // An unclosed tag ends the scan; what was gathered stays.
        {"<p>kept</p><b unclosed", 128, "kept"},
        // Tabs and ideographic spaces are blanks; references become one blank each,
        // after blanks were collapsed.
        {"<p>あ\u3000\u3000い\t\tう</p>", 128, "あ い う"},
        {"<p>a&amp;b &lt;&gt; c</p>", 128, "a b    c"},
        {"<p>&x; a</p>", 128, "  a"},
        {"<p>\t a &x;  \u3000</p>", 128, "a  "},
        {"<p>x&a\r\n  ;y & z</p>", 128, "x y & z"},  // a reference across a line break
        {"<p>a\r\r\nb\rc</p>", 128, "a\r b\rc"},   // a CR alone is no line break
        // The limit is tested after whole runs only.
        {"<p>abc</p><p>def</p><p>ghi</p>", 5, "abcdef"},
        {"", 128, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(show(GetExcerpt(QString::fromUtf8(c.text), c.limit)),
                  std::string("<抜粋>\r\n") + c.excerpt);
    }
}

TEST(HelpDocument, ExcerptsOfLongParagraphsAreKeptShort)
{
    const QString paragraph = QStringLiteral("<p>") + QString(100000, u'x') + QStringLiteral("</p>");
    const QString excerpt = GetExcerpt(paragraph, 128);
    EXPECT_EQ(excerpt.size(), kMaxExcerptChars);
    EXPECT_TRUE(excerpt.startsWith(QStringLiteral("<抜粋>\r\nxxx")));
    // A cut never splits a character outside the basic plane: here the cut would fall
    // between the two halves of the first emoji (the prefix "<抜粋>" CR LF is 6 units).
    const QString emoji = QStringLiteral("<p>") + QString(kMaxExcerptChars - 7, u'y') + QStringLiteral("😀😀</p>");
    const QString cut = GetExcerpt(emoji, 128);
    EXPECT_EQ(cut.size(), kMaxExcerptChars - 1);
    EXPECT_FALSE(cut.back().isHighSurrogate());
}

TEST(HelpDocument, StripEntities)
{
    struct Case
    {
        const char *text;
        const char *stripped;
    };
    const Case cases[] = {
        {"a;b&c;d", "a;b d"},        // a ";" before the first "&" stays
        {"x & y", "x & y"},          // no ";" after the "&"
        {"&a;&b;", "  "},            // two references, two blanks
        {"&&x; z", "  z"},           // from the first "&" to the next ";"
        {"&#12354;&#x3042;", "  "},  // numeric ones too, never decoded
    };
    for (const Case &c : cases)
        EXPECT_EQ(show(StripEntities(QString::fromUtf8(c.text))), c.stripped) << c.text;
}

TEST(HelpDocument, WordsCountOnlyOutsideMarkup)
{
    struct Case
    {
        const char *word;
        const char *text;
        bool found;
    };
    const Case cases[] = {
        {"word", "<a title=\"word\">x</a>", false},       // only inside a tag
        {"WoRd", "<p>some wOrD here</p>", true},          // any letter case
        {"word", "word before any tag<p>x</p>", false},   // no ">" before it
        {"word", "<a href=word>word</a>", true},          // inside a tag, then after it
        {"word", "<p>x</p><b word>", false},
        {"", "<p>x</p>", false},                          // an empty word, at once
        {"ß", "<p>ẞ ß</p>", true},
        {"ſ", "<p>S</p>", true},                          // "ſ" upper-cases to "S"
        {"日本", "<h1>日本語</h1>", true},
        {"<p", "<p>x</p>", false},
        {">x", "<p>x</p>", true},                         // the match's first character counts
        {"aab", "<p>aaaab</p>", true},                    // a match after a partial one
        {"abab", "<b ababab>", false},                    // overlapping matches, all in a tag
        {"abab", "<b abab>ababab", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.word) + " in " + c.text);
        EXPECT_EQ(FileContainsWord(QString::fromUtf8(c.word), QString::fromUtf8(c.text)), c.found);
    }
}

// The quick test on bytes may only say no where the word test says no.
TEST(HelpDocument, QuickTestOnBytesNeverMissesAWord)
{
    struct Case
    {
        const char *word;
        QByteArray bytes;
        bool mayContain;
    };
    const Case cases[] = {
        {"hello", "<p>HeLLo there</p>", true},
        {"absent", "<p>hello</p>", false},
        {"", "<p>hello</p>", false},
        // "ア" is 0x83 0x41 in CP932: a byte "A" that decodes to no "A".
        {"a", "<p>" + kKatakanaA + "</p>", true},
        {"sample", "<meta charset=utf-8><p>\xC5\xBF" "ample</p>", true},
        {"it", "<meta charset=utf-8><p>\xC4\xB1t</p>", true},
        {"日本語", "<p>" + kNihongoAnsi + "</p>", true},
        {"xyz", "<meta charset=euc-jp><p>abc</p>", true},
        {"xyz", "\xEF\xBB\xBF<p>abc</p>", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.word) + " in " + c.bytes.toStdString());
        const QString word = QString::fromUtf8(c.word);
        EXPECT_EQ(MayContainWord(word, c.bytes), c.mayContain);
        if (FileContainsWord(word, Decode(c.bytes))) {
            EXPECT_TRUE(MayContainWord(word, c.bytes));
        }
    }
    EXPECT_FALSE(FileContainsWord(QStringLiteral("a"), Decode("<p>" + kKatakanaA + "</p>")));
    EXPECT_TRUE(FileContainsWord(QStringLiteral("sample"), Decode("<meta charset=utf-8><p>\xC5\xBF" "ample</p>")));
}

TEST(HelpDocument, DecodingByMarkDeclarationOrCodePage)
{
    const QByteArray padding(1100, ' ');
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool decoded; // the title reads "日本語"
    };
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF<title>" + kNihongoUtf8 + "</title>", true},
        {"html5 meta", "<meta charset=\"UTF-8\"><title>" + kNihongoUtf8 + "</title>", true},
        {"http-equiv", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\"><title>"
                           + kNihongoAnsi + "</title>",
         true},
        {"no declaration", "<title>" + kNihongoAnsi + "</title>", true},
        {"no declaration, UTF-8", "<title>" + kNihongoUtf8 + "</title>", true},
        {"no declaration, UTF-8 cut short", "<title>" + kNihongoUtf8 + "</title>" + kNihongoUtf8.first(2), false},
        {"declaration after the first kilobyte", padding + "<meta charset=utf-8><title>" + kNihongoAnsi + "</title>", true},
        {"unknown charset", "<meta charset=x-bogus><title>" + kNihongoAnsi + "</title>", true},
        {"another charset", "<meta charset='euc-jp'><title>" + QByteArray::fromHex("c6fccbdcb8ec") + "</title>", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetTitle(Decode(c.bytes)) == QStringLiteral("日本語"), c.decoded);
    }
    EXPECT_FALSE(Decode("\xEF\xBB\xBFx").startsWith(QChar(0xFEFF)));
}

TEST(HelpDocument, ReadsRegularFilesOnlyAndAtMostTheLimit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("pipe.htm"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_TRUE(ReadBytes(fifo, dir.path()).isEmpty()) << "a FIFO is no document, and reading it must not block";
    EXPECT_TRUE(ReadBytes(dir.path(), dir.path()).isEmpty());
    EXPECT_TRUE(ReadBytes(dir.filePath(QStringLiteral("missing.htm")), dir.path()).isEmpty());

    // A sparse file beyond the limit: only its head is read.
    QFile huge(dir.filePath(QStringLiteral("huge.htm")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write("<title>Huge</title>");
    ASSERT_TRUE(huge.resize(kMaxDocumentBytes + (qint64(1) << 20)));
    huge.close();
    const QByteArray bytes = ReadBytes(huge.fileName(), dir.path());
    EXPECT_EQ(bytes.size(), kMaxDocumentBytes);
    EXPECT_EQ(GetTitle(ReadDocument(huge.fileName(), dir.path())), QStringLiteral("Huge"));
}

// Markup that made the scans quadratic: each must finish in linear time (the guard is only
// against a hang; a quadratic scan takes minutes here).
TEST(HelpDocument, HostileMarkupIsScannedInLinearTime)
{
    const int n = 200000;
    const QString manyTags = QStringLiteral("<b>x</b>").repeated(n);
    const QString manyCloses = QStringLiteral("t") + QString(n, u'>') + QString(n, u' ') + QStringLiteral("<");
    const QString wordsInTags = QStringLiteral("<a word>").repeated(n);
    const QString blanks = QString(n, u' ') + QStringLiteral("<p>");
    EXPECT_EQ(GetTitle(manyTags), QStringLiteral("x"));
    EXPECT_EQ(GetTitle(manyCloses), QStringLiteral(">"));
    EXPECT_TRUE(GetExcerpt(manyTags, 128).endsWith(QString(129, u'x')));
    EXPECT_EQ(GetExcerpt(manyCloses, 128).size(), kMaxExcerptChars);
    EXPECT_FALSE(FileContainsWord(QStringLiteral("word"), wordsInTags));
    EXPECT_EQ(GetTitle(blanks), QString());
    EXPECT_EQ(StripEntities(QStringLiteral("&x;").repeated(n)), QString(n, u' '));
}

// Words built to make a naive or Boyer-Moore-Horspool search quadratic, against megabytes
// of one letter: both the test on bytes and the word test stay linear.
TEST(HelpDocument, LongWordsAgainstRepetitiveDocumentsAreSearchedInLinearTime)
{
    const qsizetype length = 5000;
    const QString tail = QString(length - 1, u'a') + u'b'; // "aaaa...ab"
    const QString head = u'b' + QString(length - 1, u'a'); // "baaa...a"
    const QByteArray letters(qsizetype(4) << 20, 'a');
    const QByteArray document = "<p>" + letters + "</p>";
    const QString text = Decode(document);
    for (const QString &word : {tail, head}) {
        EXPECT_FALSE(MayContainWord(word, document));
        EXPECT_FALSE(FileContainsWord(word, text));
    }
    // The word at the very end, and in other letter case, is still found.
    const QByteArray ending = "<p>" + letters + "B</p>";
    EXPECT_TRUE(MayContainWord(tail, ending));
    EXPECT_TRUE(FileContainsWord(tail.toUpper(), Decode(ending)));
}

TEST(HelpDocument, LongTitlesAreCut)
{
    const QString pair = QStringLiteral("😀"); // two UTF-16 units
    struct Case
    {
        const char *name;
        QString title;
        QString expected;
    };
    const QString longTitle = QString(3000, u'x');
    const Case cases[] = {
        {"at the bound", QString(kMaxTitleChars, u'x'), QString(kMaxTitleChars, u'x')},
        {"beyond it", longTitle, QString(kMaxTitleChars - 1, u'x') + u'…'},
        {"a pair at the cut", QString(kMaxTitleChars - 2, u'x') + pair + u'y',
         QString(kMaxTitleChars - 2, u'x') + u'…'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetTitle(QStringLiteral("<title> ") + c.title + QStringLiteral(" </title>")), c.expected);
        EXPECT_EQ(GetTitle(QStringLiteral("<p>") + c.title + QStringLiteral("</p>")), c.expected);
    }
}

// Documents written here carry no declaration and are UTF-8; Shift_JIS documents without
// one keep decoding as CP932, characters whose second byte is "\" and half-width kana
// included.
TEST(HelpDocument, UndeclaredDocumentsDecodeAsWritten)
{
    const QString japanese = QStringLiteral("表示ソフトの性能 ﾍﾙﾌﾟ ｱｲｳｴｵ 予定");
    const QByteArray ansi = text::toAnsi(japanese);
    ASSERT_EQ(text::fromAnsi(ansi), japanese);
    ASSERT_TRUE(ansi.contains('\\'));
    for (const QByteArray &encoded : {ansi, japanese.toUtf8()}) {
        SCOPED_TRACE(encoded.toHex().toStdString());
        const QString text = Decode("<html><title>" + encoded + "</title><p>" + encoded + "</p>");
        EXPECT_EQ(GetTitle(text), japanese);
        EXPECT_TRUE(FileContainsWord(QStringLiteral("性能"), text));
        EXPECT_TRUE(FileContainsWord(QStringLiteral("ﾍﾙﾌﾟ"), text));
    }
    // ASCII only reads the same either way; anything short of valid UTF-8 is CP932.
    EXPECT_EQ(Decode("<p>plain</p>"), QStringLiteral("<p>plain</p>"));
    for (const QByteArray &invalid : {QByteArray("\xE0\x80\xAF"),       // an overlong "/"
                                      QByteArray("\xED\xA0\x80"),       // a surrogate
                                      QByteArray("\xF4\x90\x80\x80"),   // beyond U+10FFFF
                                      QByteArray("\xE6\x97<p>x</p>")}) { // a character cut short
        const QByteArray bytes = "<p>x</p>" + invalid;
        EXPECT_EQ(Decode(bytes), text::fromAnsi(bytes)) << invalid.toHex().toStdString();
    }
}

// A document read in part may end inside a UTF-8 character: it is still UTF-8.
TEST(HelpDocument, DocumentsCutInsideACharacterStayUtf8)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("long.htm")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<title>" + kNihongoUtf8 + "</title>");
    ASSERT_TRUE(file.seek(kMaxDocumentBytes - 1));
    file.write(kNihongoUtf8); // the bound falls after the first byte of "日"
    file.close();
    const QString text = ReadDocument(file.fileName(), dir.path());
    EXPECT_EQ(GetTitle(text), QStringLiteral("日本語"));
    EXPECT_TRUE(FileContainsWord(QStringLiteral("本語"), text));
}

// Files whose size the system does not know beforehand (those of /proc say 0) are read to
// their end.
TEST(HelpDocument, FilesThatReportNoSizeAreReadWhole)
{
    struct stat info = {};
    ASSERT_EQ(::stat("/proc/self/status", &info), 0);
    ASSERT_EQ(info.st_size, 0);
    EXPECT_TRUE(ReadBytes(QStringLiteral("/proc/self/status"), QStringLiteral("/proc/self/")).startsWith("Name:"));
}
