// Text, number and colour helpers of mdTips: font strings, colour texts, number
// formats, comparisons and the tokenizer.
#include "core/mdTips.h"

#include "platform/text/Cp932.h"
#include "platform/vb/Runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace mdTips {

namespace {

// The first character of arg, or fallback when arg is empty.
QChar firstCharOr(const QString &arg, QChar fallback)
{
    return arg.isEmpty() ? fallback : arg.front();
}

// The ideographic space U+3000 counts as a separator too, so full-width blanks split a line just
// as ASCII ones do.
bool isTokenSeparator(QChar c)
{
    return c == u' ' || c == QChar(0x3000) || c == u',' || c == u'\t' || c == u'\n'
        || c == u'\r';
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

QString FontSizeText(double size)
{
    QString text = vb::Format(size, u"0.####");
    // The optional digits leave a bare point behind a whole size: 9 formats as "9." and becomes
    // "9", while 10.5 stays as it is.
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

std::optional<double> FontSizeValue(const QString &text)
{
    constexpr double largest = 2160;
    // Val gives 0 for text that starts with no number, so blank or wordy input ends as nullopt
    // just as 0 and 2161 do; 2160 itself is accepted.
    if (const double size = vb::Val(text); size > 0 && size <= largest)
        return size;
    return std::nullopt;
}

// Writes the form that ParseFontString reads, for example "Arial", 9,0x000000ff,B for a bold font.
// The quotes keep a name with blanks together as one token.
QString FontToString(const StdFont &font, int32_t colour)
{
    QString s = u'"' + font.Name + QStringLiteral("\", ") + FontSizeText(font.Size) + u',' + HexString(colour, QStringLiteral("0x"));
    if (font.Bold)
        s += u",B";
    if (font.Italic)
        s += u",I";
    if (font.Underline)
        s += u",U";
    if (font.Strikethrough)
        s += u",S";
    return s;
}

// The colour is written only when a 0x token turns up, so the value the caller passes in serves as
// the default.
StdFont ParseFontString(const QString &text, int32_t &colour)
{
    StdFont font;
    font.Name = QStringLiteral("ＭＳ ゴシック");
    font.Size = 9;
    const QStringList tokens = SplitTokens(text, QStringLiteral("#"), 100);
    // Tokens are told apart by their content and not by their position, so they may come in
    // another order; of two sizes or two names the later one wins.
    for (const QString &token : tokens) {
        const QString word = token.toLower();
        if (word == u"b" || word == u"bold")
            font.Bold = true;
        else if (word == u"i" || word == u"italic")
            font.Italic = true;
        else if (word == u"u" || word == u"underline")
            font.Underline = true;
        else if (word == u"s" || word == u"strike" || word == u"strikeout"
                 || word == u"strikethrough")
            font.Strikethrough = true;
        else if (word.startsWith(u"0x"))
            colour = ParseColor(token);
        else if (vb::IsNumeric(token) && !std::isfinite(vb::Val(token)))
            continue; // a size beyond the range of a double leaves the size
        else if (vb::IsNumeric(token))
            font.Size = vb::Val(token);
        else
            font.Name = token;
    }
    return font;
}

QString HexString(int32_t value, const QString &prefix)
{
    // The unsigned cast gives negative values their 32-bit pattern: -1 becomes ffffffff and 255
    // becomes 000000ff after the prefix.
    return prefix
        + QStringLiteral("%1").arg(static_cast<uint32_t>(value), 8, 16, QLatin1Char('0'));
}

int32_t ParseColor(const QString &text)
{
    if (text.size() < 2)
        return static_cast<int32_t>(vb::Val(text)); // one ASCII digit, else 0

    const QString prefix = text.left(2).toLower();
    if (prefix == u"0x" || prefix == u"&h") {
        const QString digits = text.mid(2);
        const bool allHex = std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return isHexDigit(c);
        });
        // More than eight digits would not fit 32 bits and give 0 instead of a shortened value.
        if (digits.size() > 8 || !allHex)
            return 0;
        // Reading as unsigned first lets the upper half of the range through: 0xffffffff comes
        // back as -1, which is the value HexString wrote it from.
        return static_cast<int32_t>(digits.toUInt(nullptr, 16));
    }
    if (!vb::IsNumeric(text))
        return 0;
    return vb::CLng(vb::Val(text)).value_or(0);
}

QString FormatReal(double x, int32_t decimals, bool optionalDigits)
{
    // Zero decimals count as one. A negative count always ends in exponent form, since the range
    // tested below is then empty: for -2 it would be 1000 <= a < 0.1.
    const int32_t d = decimals == 0 ? 1 : decimals;
    const QString zeros(std::abs(d), u'0');
    const double a = std::fabs(x);
    // Zero lies below the fixed range and would otherwise be written with an exponent.
    if (a == 0)
        return QStringLiteral("0.") + zeros;

    QString pattern = QStringLiteral("0.") + zeros;
    if (optionalDigits)
        pattern += u"##";
    // With d = 3 the plain form covers 0.01 up to but not including 10000: 12.5 gives 12.500,
    // while 12000 gives 1.200E4.
    const bool fixed = std::pow(10.0, 1 - d) <= a && a < std::pow(10.0, d + 1);
    if (!fixed)
        pattern += u"E-0";
    return vb::Format(x, pattern);
}

bool IsBetween(double x, double a, double b, double tolerance)
{
    // The ends may come in either order, and the tolerance widens both: 5.1 lies between 5 and 1
    // with a tolerance of 0.2, as the range is 0.8 to 5.2.
    return std::fmin(a, b) - tolerance <= x && x <= std::fmax(a, b) + tolerance;
}

int32_t LenAnsi(const QString &text)
{
    return text::ansiLength(text);
}

int32_t BoolToLong(int16_t v)
{
    // A Basic True is -1 and becomes 1 here.
    return std::abs(static_cast<int32_t>(v));
}

bool LongToBool(int32_t v)
{
    return v != 0;
}

QString TrimNull(QStringView buffer)
{
    const qsizetype nul = buffer.indexOf(QChar(0));
    // A buffer without a terminator (-1) and one that starts with it (0) both give an empty
    // string.
    return nul > 0 ? buffer.left(nul).toString() : QString();
}

QString TrimNull(QByteArrayView ansiBuffer)
{
    return TrimNull(text::fromAnsi(ansiBuffer));
}

QString StripComment(const QString &line, const QString &commentChar)
{
    const QChar comment = firstCharOr(commentChar, u'#');
    qsizetype start = 0;
    // Only leading tabs are dropped; leading spaces stay in the result.
    while (start < line.size() && line.at(start) == u'\t')
        ++start;
    const QString s = line.mid(start);

    // A quoted section needs its closing quote: one left open at the end protects nothing.
    const qsizetype lastQuote = s.lastIndexOf(u'"');
    bool inQuotes = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == u'"') {
            // The last quote can never open a section. In "a#b" "c#d the third quote is the last
            // one, so the # after c starts the comment while the first # is kept.
            inQuotes = !inQuotes && i != lastQuote;
        } else if (c == comment && !inQuotes) {
            return s.left(i);
        }
    }
    return s;
}

QStringList SplitTokens(const QString &line, const QString &commentChar, qsizetype capacity)
{
    const QChar comment = firstCharOr(commentChar, u'#');
    // The added blank ends the last token, so the loop needs no extra store after it.
    const QString text = line.trimmed() + u' ';
    QStringList tokens;
    QString token;
    bool quoted = false;

    auto store = [&] {
        // Empty tokens are skipped, so a comma followed by blanks separates only once.
        if (!token.isEmpty() && tokens.size() < capacity)
            tokens.append(token);
        token.clear();
    };

    for (const QChar c : text) {
        if (isTokenSeparator(c)) {
            if (quoted)
                token += c;
            else
                store();
        } else if (c == u'"' || c == u'\'') {
            // Either quote character flips the same state. An opening quote ends the token before
            // it; a closing one does not end its own, so "ab"cd gives the single token abcd.
            quoted = !quoted;
            if (quoted)
                store();
        } else if (c == comment) {
            store();
            return tokens;
        } else {
            token += c;
        }
        if (tokens.size() >= capacity)
            return tokens;
    }
    return tokens; // a token still inside quotes is dropped
}

} // namespace mdTips
