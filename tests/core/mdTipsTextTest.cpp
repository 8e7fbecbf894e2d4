// Font strings, colour texts, number formats, comparisons and the tokenizer.
#include "core/mdTips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>
#include <vector>

using namespace mdTips;

namespace {
// The face ParseFontString gives when the string names none. The letters are full-width, and the
// comparison with it is exact.
const QString defaultFace = QStringLiteral("ＭＳ ゴシック");
}

TEST(mdTipsText, FontStringIsWrittenInItsFixedForm)
{
    StdFont font{QStringLiteral("Arial"), 10.5, true, false, true, false};
    // Only flags that are set are written: the first and the third give B and U, and the others
    // leave no empty place between commas.
    EXPECT_EQ(FontToString(font, 0xff), QStringLiteral("\"Arial\", 10.5,0x000000ff,B,U"));
    font = StdFont{QStringLiteral("Arial"), 9.0, false, false, false, false};
    // A whole size is written without decimals, and a negative colour as the eight hex digits of
    // its two's complement.
    EXPECT_EQ(FontToString(font, -1), QStringLiteral("\"Arial\", 9,0xffffffff"));
    font.Size = 8.12345;
    // The size keeps at most four decimals, so 8.12345 is rounded to 8.1235.
    EXPECT_EQ(FontToString(font, 0), QStringLiteral("\"Arial\", 8.1235,0x00000000"));
}

TEST(mdTipsText, FontStringRoundTrips)
{
    const StdFont font{QStringLiteral("ＭＳ Ｐ明朝"), 12.25, true, true, true, true};
    int32_t colour = 0;
    // The colour comes back through the second argument, the font as the result. The face name
    // contains a blank and survives only because it is written in quotes.
    const StdFont back = ParseFontString(FontToString(font, 0x00336699), colour);
    EXPECT_EQ(back, font);
    EXPECT_EQ(colour, 0x00336699);
}

TEST(mdTipsText, FontStringDefaultsAndLooseForms)
{
    // The 42 is a marker: a string that holds no colour must leave the caller's variable as it
    // was.
    int32_t colour = 42;
    StdFont font = ParseFontString(QString(), colour);
    EXPECT_EQ(font, (StdFont{defaultFace, 9, false, false, false, false}));
    EXPECT_EQ(colour, 42);

    font = ParseFontString(QStringLiteral("Arial 12"), colour);
    EXPECT_EQ(font.Name, QStringLiteral("Arial"));
    EXPECT_EQ(font.Size, 12);
    EXPECT_EQ(colour, 42);

    // A style word counts in any of these spellings, as one letter or in full and in either case.
    for (const char *word : {"B", "Bold", "BOLD", "b"}) {
        EXPECT_TRUE(ParseFontString(QString::fromLatin1(word), colour).Bold) << word;
    }
    font = ParseFontString(QStringLiteral("strikeout,italic underline"), colour);
    EXPECT_TRUE(font.Strikethrough && font.Italic && font.Underline && !font.Bold);

    // A size beyond the range of a double leaves the size.
    font = ParseFontString(QStringLiteral("Arial 12 1e400"), colour);
    EXPECT_EQ(font.Size, 12);
    EXPECT_EQ(font.Name, QStringLiteral("Arial"));

    // "10pt" is no number: it names the face; "#" ends the string.
    font = ParseFontString(QStringLiteral("10pt # 14 B"), colour);
    EXPECT_EQ(font.Name, QStringLiteral("10pt"));
    // The 14 and the B stand after "#", so the size stays at its default of 9 and the font is not
    // bold.
    EXPECT_EQ(font.Size, 9);
    EXPECT_FALSE(font.Bold);

    // The hex prefix marks a token as the colour wherever it stands, so the face may come after
    // it.
    font = ParseFontString(QStringLiteral("0X0000FF00 Courier"), colour);
    EXPECT_EQ(colour, 0xff00);
    EXPECT_EQ(font.Name, QStringLiteral("Courier"));
}

TEST(mdTipsText, ParseColorTable)
{
    // Hex is read as 32 bits: 0xffffffff becomes -1, while nine digits give 0. Decimal halves go
    // to the even neighbour, 2.5 to 2 and 3.5 to 4. Unreadable text and values beyond 32 bits give
    // 0, which a caller cannot tell from a real 0.
    const struct {
        const char *text;
        int32_t value;
    } cases[] = {
        {"0xff", 255},          {"&HFF", 255},        {"&hff", 255},      {"0Xff", 255},
        {"0xffffffff", -1},     {"0x", 0},            {"0x123456789", 0}, {"0x00ff00", 0xff00},
        {"0xfg", 0},            {"0x-1", 0},          {"0x0x12", 0},      {"10", 10},
        {"2.5", 2},             {"3.5", 4},           {"-7", -7},         {"", 0},
        {"a", 0},               {"7", 7},             {"abc", 0},         {"99999999999", 0},
        {"３", 0},              {"٣", 0},             {"-", 0},           {"1e3", 1000},
    };
    // The table holds full-width and Arabic digits, which need UTF-8 decoding here and must not be
    // taken for numbers.
    for (const auto &c : cases)
        EXPECT_EQ(ParseColor(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(mdTipsText, HexStringPadsTwosComplement)
{
    // The number is padded to eight lower-case digits; the prefix goes in front as given and does
    // not count towards them.
    EXPECT_EQ(HexString(255, QStringLiteral("0x")), QStringLiteral("0x000000ff"));
    EXPECT_EQ(HexString(-1, QString()), QStringLiteral("ffffffff"));
    EXPECT_EQ(HexString(0x12ABCDEF, QStringLiteral("&H")), QStringLiteral("&H12abcdef"));
}

TEST(mdTipsText, FormatRealTable)
{
    // The number of decimals also decides when the exponent form starts: with 3, 0.01 and 9999 are
    // plain but 0.002 and 10000 are not; with 1, 0.5 already has an exponent. Asking for 0 still
    // prints one decimal. The optional flag lets further digits through, as in 2.50001, but still
    // pads 2.5 to 2.500. Negative zero loses its sign.
    const struct {
        double x;
        int32_t decimals;
        bool optional;
        const char *text;
    } cases[] = {
        {2.5, 3, false, "2.500"},      {1e5, 3, false, "1.000E5"},   {0.002, 3, false, "2.000E-3"},
        {0, 3, true, "0.000"},         {-0.0, 3, false, "0.000"},    {-2.5, 3, false, "-2.500"},
        {0.01, 3, false, "0.010"},     {9999, 3, false, "9999.000"}, {10000, 3, false, "1.000E4"},
        {2.5, 3, true, "2.500"},       {2.50001, 3, true, "2.50001"}, {2.5, 0, false, "2.5"},
        {0, 0, false, "0.0"},          {25, 0, false, "25.0"},       {250, 0, false, "2.5E2"},
        {1.5, 1, false, "1.5"},        {0.5, 1, false, "5.0E-1"},   {12345.678, 5, false, "12345.67800"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormatReal(c.x, c.decimals, c.optional), QString::fromLatin1(c.text))
            << c.x << " " << c.decimals;
    }
}

TEST(mdTipsText, IsBetweenAcceptsBoundsInEitherOrder)
{
    EXPECT_TRUE(IsBetween(5, 10, 0, 0));
    EXPECT_TRUE(IsBetween(10, 10, 0, 0));
    // The last argument is a tolerance that widens the range: 1.0005 is within 0.001 of the bound
    // 1, and 1.002 is not.
    EXPECT_TRUE(IsBetween(1.0005, 1, 1, 0.001));
    EXPECT_FALSE(IsBetween(1.002, 1, 1, 0.001));
    EXPECT_FALSE(IsBetween(-0.1, 0, 10, 0));
}

TEST(mdTipsText, MaxMinReturnTheSecondOnEqualValues)
{
    static_assert(std::is_same_v<decltype(Max(2, 2.0)), double>);
    static_assert(std::is_same_v<decltype(Max(3, 2)), int>);
    // The result type can be wider than both arguments: int16_t with int32_t gives int64_t, so
    // code that deduces it must not expect either one.
    static_assert(std::is_same_v<decltype(Min(int16_t(1), int32_t(2))), int64_t>);
    static_assert(std::is_same_v<decltype(Min(2.0f, 1.0f)), float>);
    EXPECT_EQ(Max(3, 2), 3);
    EXPECT_EQ(Min(3, 2), 2);
    // The second of two equal values: the sign of zero tells which one came back.
    EXPECT_TRUE(std::signbit(Max(0.0, -0.0)));
    EXPECT_TRUE(std::signbit(Min(0.0, -0.0)));
    EXPECT_FALSE(std::signbit(Max(-0.0, 0.0)));
    // Compared by value across types, signed against unsigned too.
    EXPECT_EQ(Max(-1, 1u), 1);
    // With the usual conversion to unsigned, -1 would turn into the largest value and Min would
    // return 1.
    EXPECT_EQ(Min(-1, 1u), -1);
    EXPECT_EQ(Max(2, 2.5), 2.5);
    // Nested like this the two make a clamp: 15 is cut to 10, then kept from falling below 0.
    EXPECT_EQ(Max(Min(15, 10), 0), 10);
}

TEST(mdTipsText, SmallConversions)
{
    // In ANSI bytes the a takes one, the full-width kana two and the half-width kana one.
    EXPECT_EQ(LenAnsi(QStringLiteral("aあｱ")), 4);
    // A nonzero value is brought to 1, so the -1 for true does not come through.
    EXPECT_EQ(BoolToLong(-1), 1);
    EXPECT_EQ(BoolToLong(0), 0);
    EXPECT_TRUE(LongToBool(-5));
    EXPECT_FALSE(LongToBool(0));

    std::vector<int> v{1, 2, 3};
    SwapItems(v, 0, 2);
    EXPECT_EQ(v, (std::vector<int>{3, 2, 1}));
}

TEST(mdTipsText, TrimNullKeepsTextBeforeTheFirstNul)
{
    // The length is passed so that the view reaches past the NUL inside the literal.
    EXPECT_EQ(TrimNull(QStringView(u"abc\0def", 7)), QStringLiteral("abc"));
    // Text without a NUL gives an empty string, not the text, so the input has to include its
    // terminator.
    EXPECT_EQ(TrimNull(QStringView(u"abc")), QString());
    EXPECT_EQ(TrimNull(QStringView(u"\0abc", 4)), QString());
    const char ansi[] = "\x82\xa0name\0\0junk";
    // sizeof hands over the whole array, with the junk after the NUL; the bytes before it are
    // decoded as CP932.
    EXPECT_EQ(TrimNull(QByteArrayView(ansi, sizeof ansi)), QStringLiteral("あname"));
    EXPECT_EQ(TrimNull(QByteArrayView("no nul")), QString());
}

TEST(mdTipsText, StripCommentTable)
{
    // A marker inside closed quotes is kept, and the blank before a cut comment stays. With ";x" a
    // lone ";" already starts the comment, and an empty marker falls back to "#".
    const struct {
        const char16_t *line;
        const char16_t *comment;
        const char16_t *result;
    } cases[] = {
        {u"a \"#b\" c # d", u"#", u"a \"#b\" c "},
        {u"no comment here", u"#", u"no comment here"},
        {u"\t\tx # y", u"#", u"x "},
        {u" \tx", u"#", u" \tx"},
        {u"a \"b # c", u"#", u"a \"b "},         // an unclosed quote protects nothing
        {u"\"a\" \"#\" # z", u"#", u"\"a\" \"#\" "},
        {u"key = 1 ; note", u";x", u"key = 1 "},
        {u"x # y", u"", u"x "},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(StripComment(QString::fromUtf16(c.line), QString::fromUtf16(c.comment)),
                  QString::fromUtf16(c.result))
            << QString::fromUtf16(c.line).toStdString();
    }
}

TEST(mdTipsText, SplitTokensTable)
{
    // An opening quote ends the token before it, but a closing one does not end its own: ab"cd"ef
    // gives ab and cdef. Commas, tabs, line ends and the ideographic space separate like blanks,
    // and a run of them gives no empty tokens.
    const struct {
        const char16_t *line;
        QStringList tokens;
    } cases[] = {
        {u"a \"b c\" d", {"a", "b c", "d"}},
        {u"a \"b c", {"a"}},                    // an unclosed quote loses its token
        {u"'x\"y z", {"xy", "z"}},              // either quote closes the section
        {u"\"\" a", {"a"}},                     // an empty quoted section gives no token
        {u"ab\"cd\"ef", {"ab", "cdef"}},
        {u"a \"b#c\" d", {"a", "b"}},           // the comment ends the line inside quotes too
        {u"a,b\tc\u3000d\re\nf", {"a", "b", "c", "d", "e", "f"}},
        {u"  , ,  ", {}},
        {u"\"a,b\" c", {"a,b", "c"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitTokens(QString::fromUtf16(c.line)), c.tokens)
            << QString::fromUtf16(c.line).toStdString();

    EXPECT_EQ(SplitTokens(QStringLiteral("a;b c"), QStringLiteral(";")), QStringList{"a"});
    // An empty comment string does not switch comments off; "#" is used instead.
    EXPECT_EQ(SplitTokens(QStringLiteral("a#b c"), QString()), QStringList{"a"});
}

TEST(mdTipsText, SplitTokensStopsAtTheCapacity)
{
    // At the capacity the rest of the line is dropped, not put into the last token.
    EXPECT_EQ(SplitTokens(QStringLiteral("a b c d e"), QStringLiteral("#"), 3),
              (QStringList{"a", "b", "c"}));
    QString line;
    for (int i = 0; i < 150; ++i)
        line += QString::number(i) + u' ';
    const QStringList tokens = SplitTokens(line);
    ASSERT_EQ(tokens.size(), 100);
    EXPECT_EQ(tokens.last(), QStringLiteral("99"));

    // A font string of more than 100 tokens reads its first 100 and ignores the rest.
    int32_t colour = 0;
    const StdFont font = ParseFontString(line + QStringLiteral("Bold"), colour);
    // The tokens are plain numbers, and the last one read, 99, sets the size. Bold is token 151
    // and is never reached.
    EXPECT_EQ(font.Size, 99);
    EXPECT_FALSE(font.Bold);
}
