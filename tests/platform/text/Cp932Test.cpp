// CP932 codec: the Windows mapping of the characters that differ from plain Shift_JIS,
// the extension rows, and how bad bytes and unmappable characters come out.
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

namespace {

QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b += char(v);
    return b;
}

struct Mapping
{
    QByteArray ansi;
    char32_t unicode;
};

TEST(Cp932, DecodesWindowsMappingBothWays)
{
    const Mapping table[] = {
        {bytes({0x5C}), U'\\'},          // backslash, not yen
        {bytes({0x7E}), U'~'},           // tilde, not overline
        {bytes({0xB1}), U'\uFF71'},      // half-width katakana A
        {bytes({0x81, 0x5F}), U'\uFF3C'},// full-width reverse solidus
        {bytes({0x81, 0x60}), U'\uFF5E'},// full-width tilde, not wave dash
        {bytes({0x81, 0x61}), U'\u2225'},// parallel to, not double vertical line
        {bytes({0x81, 0x7C}), U'\uFF0D'},// full-width hyphen-minus, not minus sign
        {bytes({0x81, 0x91}), U'\uFFE0'},// cent sign
        {bytes({0x81, 0xCA}), U'\uFFE2'},// not sign
        {bytes({0x87, 0x40}), U'\u2460'},// NEC row 13: circled one
        {bytes({0x87, 0x54}), U'\u2160'},// NEC row 13: Roman numeral one
        {bytes({0x87, 0x82}), U'\u2116'},// NEC row 13: numero sign
        {bytes({0xFA, 0x40}), U'\u2170'},// IBM extension: small Roman numeral one
        {bytes({0xFC, 0x4B}), U'\u9ED1'},// IBM extension: last character
        {bytes({0x88, 0x9F}), U'\u4E9C'},// JIS level 1 kanji
        {bytes({0xF0, 0x40}), U'\uE000'},// user-defined area
    };
    for (const Mapping &m : table) {
        const QString u = QString::fromUcs4(&m.unicode, 1);
        EXPECT_EQ(text::fromAnsi(m.ansi), u) << m.ansi.toHex().constData();
        EXPECT_EQ(text::toAnsi(u), m.ansi) << m.ansi.toHex().constData();
        EXPECT_EQ(text::ansiLength(u), m.ansi.size());
    }
}

TEST(Cp932, DuplicateCodesDecodeAndEncodeToTheWindowsChoice)
{
    // NEC-selected IBM extension row decodes, and encodes back to the IBM row.
    EXPECT_EQ(text::fromAnsi(bytes({0xED, 0x40})), QString(QChar(0x7E8A)));
    EXPECT_EQ(text::toAnsi(QString(QChar(0x7E8A))), bytes({0xFA, 0x5C}));
    // Characters of NEC row 13 that JIS row 2 also holds encode to the JIS row.
    EXPECT_EQ(text::fromAnsi(bytes({0x87, 0x90})), QString(QChar(0x2252)));
    EXPECT_EQ(text::toAnsi(QString(QChar(0x2252))), bytes({0x81, 0xE0}));
    EXPECT_EQ(text::fromAnsi(bytes({0x87, 0x9C})), QString(QChar(0x222A)));
    EXPECT_EQ(text::toAnsi(QString(QChar(0x222A))), bytes({0x81, 0xBE}));
}

TEST(Cp932, MixedTextRoundTrips)
{
    const QString s = QStringLiteral("Step 1: 応力σx ＝ 12.5 ｋＮ ｱｲｳ ① ～ C:\\data\\");
    const QByteArray a = text::toAnsi(s);
    EXPECT_EQ(text::fromAnsi(a), s);
    EXPECT_EQ(text::ansiLength(s), a.size());
    EXPECT_EQ(text::ansiLength(QStringLiteral("ab応力ｱ")), 7);
    EXPECT_EQ(text::ansiLength(QString()), 0);
}

TEST(Cp932, EveryByteBelow0x80IsItsOwnCharacter)
{
    // Control codes included: 0x1A, 0x1C and 0x7F are not rotated as in IBM's table.
    QByteArray bytes;
    QString chars;
    for (int b = 0; b < 0x80; ++b) {
        bytes += char(b);
        chars += QChar(b);
    }
    EXPECT_EQ(text::fromAnsi(bytes), chars);
    EXPECT_EQ(text::toAnsi(chars), bytes);
}

TEST(Cp932, MalformedBytesBecomeReplacementCharacters)
{
    const QString fffd(QChar::ReplacementCharacter);
    EXPECT_EQ(text::fromAnsi(bytes({0x80})), fffd);
    EXPECT_EQ(text::fromAnsi(bytes({0xA0})), fffd);
    EXPECT_EQ(text::fromAnsi(bytes({0xFD, 0xFE, 0xFF})), fffd + fffd + fffd);
    // A lead byte cut off at the end of the text is not lost.
    EXPECT_EQ(text::fromAnsi(bytes({'a', 0x81})), "a" + fffd);
    // A lead byte followed by a byte that cannot trail: the second byte stands alone.
    EXPECT_EQ(text::fromAnsi(bytes({0x81, 0x20, 'b'})), fffd + " b");
    // Well-formed but unassigned code.
    EXPECT_EQ(text::fromAnsi(bytes({0x85, 0x40})), fffd);
    // A NUL byte is an ordinary character.
    EXPECT_EQ(text::fromAnsi(bytes({0x00, 'x'})), QString(QChar(0)) + "x");
}

TEST(Cp932, UnmappableCharactersBecomeQuestionMarks)
{
    const QString s = QString::fromUtf16(u"a\u00A5b\u301C\U0001F600c\u00E9");
    EXPECT_EQ(text::toAnsi(s), QByteArray("a?b??c?"));
    EXPECT_EQ(text::ansiLength(s), 7);
    // A lone surrogate is one unmappable character.
    EXPECT_EQ(text::toAnsi(QString(QChar(0xD800)) + "x"), QByteArray("?x"));
}

} // namespace
