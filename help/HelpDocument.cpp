// Reading, decoding and scanning help documents.
#include "help/HelpDocument.h"

#include "platform/text/Cp932.h"
#include "platform/vb/WholeFile.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace HelpDocument {

namespace {

constexpr QChar kBlank = u' ';

// Undeclared: neither a byte-order mark nor a charset the program can decode.
enum class Encoding { Undeclared, Utf8, Ansi, Other };

struct DocumentEncoding
{
    Encoding kind = Encoding::Undeclared;
    QByteArray name;    // the declared charset, for Encoding::Other
    qsizetype skip = 0; // bytes of a byte-order mark
};

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c;
}

bool isCharsetNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
           || c == '_' || c == '.' || c == ':';
}

// The charset named by the first "charset=NAME" in head (any case, blanks and quotes
// allowed around "="); empty when there is none.
QByteArray declaredCharset(QByteArrayView head)
{
    static constexpr QByteArrayView kKey("charset");
    for (qsizetype at = 0; at + kKey.size() <= head.size(); ++at) {
        qsizetype k = 0;
        while (k < kKey.size() && asciiLower(head[at + k]) == kKey[k])
            ++k;
        if (k < kKey.size())
            continue;
        qsizetype i = at + kKey.size();
        while (i < head.size() && head[i] == ' ')
            ++i;
        if (i >= head.size() || head[i] != '=')
            continue;
        ++i;
        while (i < head.size() && (head[i] == ' ' || head[i] == '"' || head[i] == '\''))
            ++i;
        const qsizetype start = i;
        while (i < head.size() && isCharsetNameChar(head[i]))
            ++i;
        if (i > start)
            return head.sliced(start, i - start).toByteArray().toLower();
    }
    return {};
}

DocumentEncoding encodingOf(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {Encoding::Utf8, {}, 3};
    const QByteArray name = declaredCharset(bytes.first(std::min<qsizetype>(bytes.size(), 1024)));
    if (name.isEmpty())
        return {};
    if (name == "utf-8" || name == "utf8")
        return {Encoding::Utf8, {}, 0};
    // The Shift_JIS family is the program's own code page, decoded by its one codec.
    static const QByteArrayView kAnsiNames[] = {"shift_jis", "shift-jis", "sjis", "x-sjis",
                                                "windows-31j", "cp932", "ms932", "ms_kanji",
                                                "csshiftjis", "cswindows31j"};
    for (QByteArrayView ansi : kAnsiNames) {
        if (name == ansi)
            return {Encoding::Ansi, {}, 0};
    }
    if (QStringDecoder(name.constData()).isValid())
        return {Encoding::Other, name, 0};
    return {};
}

// True when bytes are valid UTF-8 (no overlong forms, no surrogates, nothing beyond
// U+10FFFF) and hold at least one sequence that is not ASCII. With cutEnd, a sequence cut
// short by the end of the bytes counts as valid: the bytes are the head of a longer file.
bool isUtf8Text(QByteArrayView bytes, bool cutEnd)
{
    const auto *at = reinterpret_cast<const uchar *>(bytes.data());
    const auto *end = at + bytes.size();
    bool nonAscii = false;
    while (at < end) {
        const uchar lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        qsizetype length = 0;
        uchar low = 0x80; // the range of the second byte
        uchar high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        for (qsizetype k = 1; k < length; ++k) {
            if (at + k == end)
                return cutEnd;
            const uchar c = at[k];
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
                return false;
        }
        at += length;
        nonAscii = true;
    }
    return nonAscii;
}

// Knuth-Morris-Pratt over a needle already in folded form (upper case): reports every
// occurrence, overlapping ones included, in a text fed one folded unit at a time. Each
// unit moves the match forward at most once and back at most as far as it went forward,
// so the time is linear in the needle and the text, whatever they hold.
template<class Unit>
class FoldedMatcher
{
public:
    // needle must not be empty.
    FoldedMatcher(const Unit *needle, qsizetype size)
        : m_needle(needle)
        , m_size(size)
        , m_fallback(size_t(size), 0)
    {
        for (qsizetype i = 1, k = 0; i < size; ++i) {
            while (k > 0 && needle[i] != needle[k])
                k = m_fallback[size_t(k - 1)];
            if (needle[i] == needle[k])
                ++k;
            m_fallback[size_t(i)] = k;
        }
    }

    // Takes the next unit of the text; True when an occurrence ends with it.
    bool feed(Unit unit)
    {
        while (m_matched > 0 && unit != m_needle[m_matched])
            m_matched = m_fallback[size_t(m_matched - 1)];
        if (unit == m_needle[m_matched])
            ++m_matched;
        if (m_matched < m_size)
            return false;
        m_matched = m_fallback[size_t(m_size - 1)];
        return true;
    }

private:
    const Unit *m_needle;
    qsizetype m_size;
    std::vector<qsizetype> m_fallback; // the longest proper border of each needle prefix
    qsizetype m_matched = 0;
};

// Finds the next position at or after a growing start where a predicate holds. The scan
// start never moves back, so a found position (or the lack of one) stays valid while it
// lies ahead of the start: every character is looked at once in all.
template<class Found>
class ForwardFind
{
public:
    ForwardFind(QStringView text, Found found) : m_text(text), m_found(found) {}

    // The first position >= from that satisfies the predicate, or -1.
    qsizetype from(qsizetype from)
    {
        if (m_next == -1 || m_next >= from)
            return m_next;
        m_next = m_found(m_text, from);
        return m_next;
    }

private:
    QStringView m_text;
    Found m_found;
    qsizetype m_next = -2; // -2: not looked yet; -1: none ahead
};

template<class Found>
ForwardFind<Found> finder(QStringView text, Found found)
{
    return ForwardFind<Found>(text, found);
}

// The length of the line break at position at: 2 for CR LF, 1 for a lone LF (the line end
// of documents written on this system), 0 for none.
qsizetype lineBreakAt(QStringView text, qsizetype at)
{
    if (at < text.size() && text[at] == u'\n')
        return 1;
    return at + 1 < text.size() && text[at] == u'\r' && text[at + 1] == u'\n' ? 2 : 0;
}

// The upper case of every UTF-16 unit, one unit each (surrogates stay as they are).
const std::array<char16_t, 0x10000> &upperTable()
{
    static const auto table = [] {
        auto units = std::make_unique<std::array<char16_t, 0x10000>>();
        for (char32_t c = 0; c < 0x10000; ++c) {
            const char32_t upper = QChar::isSurrogate(c) ? c : QChar::toUpper(c);
            (*units)[c] = upper <= 0xFFFF ? char16_t(upper) : char16_t(c);
        }
        return units;
    }();
    return *table;
}

char16_t upperUnit(char16_t c)
{
    return upperTable()[c];
}

// The first position >= from where the upper-cased text holds needle; needle is in upper
// case and begins with "<", a character no other one upper-cases to.
qsizetype indexOfTag(QStringView text, QStringView needle, qsizetype from)
{
    for (qsizetype i = text.indexOf(needle.front(), from); i >= 0;
         i = text.indexOf(needle.front(), i + 1)) {
        if (i + needle.size() > text.size())
            return -1;
        qsizetype k = 1;
        while (k < needle.size() && upperUnit(text[i + k].unicode()) == needle[k].unicode())
            ++k;
        if (k == needle.size())
            return i;
    }
    return -1;
}

// StripEntities of the text with line breaks, tabs and ideographic spaces as blanks, blank
// runs as one blank, and trimmed; made only until it is longer than bound, so that a huge
// paragraph costs no more than a short one. Past that point the text is only searched for
// the ";" that ends a reference.
QString plainExcerptText(QStringView text, qsizetype bound)
{
    auto semicolon = finder(text, [](QStringView t, qsizetype from) { return t.indexOf(u';', from); });
    QString out;
    bool blankPending = false; // a blank run after some text, written before further text
    bool textSeen = false;     // blanks before any text are trimmed
    for (qsizetype i = 0; i < text.size() && out.size() <= bound; ++i) {
        QChar c = text[i];
        // CR LF reads as one blank: the CR goes, the LF becomes the blank.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        if (c == u'\n' || c == u'\t' || c == u'\u3000' || c == kBlank) {
            blankPending = textSeen;
            continue;
        }
        if (blankPending)
            out += kBlank;
        blankPending = false;
        textSeen = true;
        const qsizetype end = c == u'&' ? semicolon.from(i + 1) : -1;
        if (end >= 0) {
            out += kBlank;
            i = end;
        } else {
            out += c;
        }
    }
    return out;
}

// True when the upper-case printable ASCII needle (not empty) occurs in bytes, letters in
// any case.
bool containsFolded(QByteArrayView bytes, QByteArrayView needle)
{
    FoldedMatcher<char> matcher(needle.data(), needle.size());
    return std::any_of(bytes.begin(), bytes.end(), [&matcher](char c) { return matcher.feed(asciiUpper(c)); });
}

// text cut to kMaxTitleChars characters, the last one an ellipsis, when it is longer.
QString boundedTitle(QStringView text)
{
    if (text.size() <= kMaxTitleChars)
        return text.toString();
    qsizetype cut = kMaxTitleChars - 1;
    if (text[cut - 1].isHighSurrogate())
        --cut;
    return text.first(cut).toString() + u'…';
}

// True when the byte pair first, second occurs in bytes (first is rare: a quick scan).
bool containsPair(QByteArrayView bytes, char first, char second)
{
    const char *at = bytes.data();
    const char *end = at + bytes.size();
    while ((at = static_cast<const char *>(std::memchr(at, first, size_t(end - at)))) != nullptr) {
        if (++at < end && *at == second)
            return true;
    }
    return false;
}

} // namespace

QByteArray ReadBytes(const QString &path, const QString &folder)
{
    return vb::ReadWholeFile(path, kMaxDocumentBytes, vb::Oversize::ReadPart, folder).bytes;
}

QString Decode(QByteArrayView bytes)
{
    const DocumentEncoding encoding = encodingOf(bytes);
    const QByteArrayView body = bytes.sliced(encoding.skip);
    switch (encoding.kind) {
    case Encoding::Utf8:
        return QString::fromUtf8(body);
    case Encoding::Other:
        return QStringDecoder(encoding.name.constData()).decode(body);
    case Encoding::Undeclared:
        // Documents written here are UTF-8; CP932 text is almost never valid UTF-8. A
        // document read in part may end inside a character.
        if (isUtf8Text(body, bytes.size() >= kMaxDocumentBytes))
            return QString::fromUtf8(body);
        break;
    case Encoding::Ansi:
        break;
    }
    return text::fromAnsi(body);
}

QString ReadDocument(const QString &path, const QString &folder)
{
    return Decode(ReadBytes(path, folder));
}

QStringView TrimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == kBlank)
        ++begin;
    while (end > begin && text[end - 1] == kBlank)
        --end;
    return text.sliced(begin, end - begin);
}

QString UpperUnits(QStringView text)
{
    const auto &upper = upperTable();
    QString out(text.size(), Qt::Uninitialized);
    QChar *data = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        data[i] = QChar(upper[text[i].unicode()]);
    return out;
}

QString GetTitle(QStringView text)
{
    const qsizetype open = indexOfTag(text, u"<TITLE>", 0);
    if (open >= 0) {
        const qsizetype start = open + 7;
        const qsizetype close = indexOfTag(text, u"</TITLE>", start);
        if (close < 0)
            return {};
        return boundedTitle(TrimBlanks(text.sliced(start, close - start)));
    }

    // No title tag: the last run before a "<" that is not blank only. A run is kept as a
    // pair of positions and cut out once at the end.
    auto lessThan = finder(text, [](QStringView t, qsizetype from) { return t.indexOf(u'<', from); });
    auto greaterThan = finder(text, [](QStringView t, qsizetype from) { return t.indexOf(u'>', from); });
    auto nonBlank = finder(text, [](QStringView t, qsizetype from) {
        for (qsizetype i = from; i < t.size(); ++i) {
            if (t[i] != kBlank)
                return i;
        }
        return qsizetype(-1);
    });
    qsizetype titleBegin = -1;
    qsizetype titleEnd = -1;
    qsizetype runEndFor = -1; // the "<" whose run end was last found, and that end
    qsizetype runEnd = -1;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype lt = lessThan.from(pos);
        if (lt > pos) {
            const qsizetype first = nonBlank.from(pos);
            if (first >= 0 && first < lt) {
                if (runEndFor != lt) {
                    runEnd = lt;
                    while (text[runEnd - 1] == kBlank)
                        --runEnd;
                    runEndFor = lt;
                }
                titleBegin = first;
                titleEnd = runEnd;
            }
        }
        const qsizetype gt = greaterThan.from(pos);
        if (gt < 0)
            break;
        pos = gt + 1;
        pos += lineBreakAt(text, pos);
    }
    return titleBegin < 0 ? QString() : boundedTitle(text.sliced(titleBegin, titleEnd - titleBegin));
}

QString GetExcerpt(QStringView text, int32_t limit)
{
    auto lessThan = finder(text, [](QStringView t, qsizetype from) { return t.indexOf(u'<', from); });
    auto greaterThan = finder(text, [](QStringView t, qsizetype from) { return t.indexOf(u'>', from); });
    QString gathered;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype lt = lessThan.from(pos);
        if (lt < 0) {
            gathered += text.sliced(pos);
            break;
        }
        if (lt > pos && lineBreakAt(text, pos) == 0) {
            gathered += text.sliced(pos, lt - pos);
            if (gathered.size() > limit)
                break;
        }
        const qsizetype gt = greaterThan.from(pos);
        if (gt < 0)
            break;
        pos = gt + 1;
    }
    const QString head = QStringLiteral("<抜粋>\r\n");
    QString excerpt = head + plainExcerptText(gathered, kMaxExcerptChars - head.size());
    if (excerpt.size() > kMaxExcerptChars) {
        qsizetype cut = kMaxExcerptChars;
        if (excerpt[cut - 1].isHighSurrogate())
            --cut;
        excerpt.truncate(cut);
    }
    return excerpt;
}

QString StripEntities(QStringView text)
{
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    for (;;) {
        const qsizetype amp = text.indexOf(u'&', pos);
        if (amp < 0)
            break;
        const qsizetype semicolon = text.indexOf(u';', amp + 1);
        if (semicolon < 0)
            break;
        out += text.sliced(pos, amp - pos);
        out += kBlank;
        pos = semicolon + 1;
    }
    out += text.sliced(pos);
    return out;
}

bool FileContainsWord(QStringView word, QStringView text)
{
    if (word.isEmpty())
        return false;
    // Every match of the upper-cased word in the upper-cased text, in order: it counts when
    // the last ">" since the previous match (or the start) stands after the last "<" up
    // to its first character. The matcher runs ahead by the word's length; the markup
    // positions follow up to each match's first character.
    const auto &upper = upperTable();
    const QString w = UpperUnits(word);
    const qsizetype n = w.size();
    FoldedMatcher<char16_t> matcher(reinterpret_cast<const char16_t *>(w.utf16()), n);
    qsizetype base = 0;
    qsizetype lastGreater = -1;
    qsizetype lastLess = -1;
    qsizetype marked = 0; // the markup positions are known before this position
    for (qsizetype end = 0; end < text.size(); ++end) {
        if (!matcher.feed(upper[text[end].unicode()]))
            continue;
        const qsizetype start = end - n + 1;
        for (; marked <= start; ++marked) {
            const char16_t c = text[marked].unicode();
            if (c == u'>')
                lastGreater = marked;
            else if (c == u'<')
                lastLess = marked;
        }
        const qsizetype a = lastGreater >= base ? lastGreater : -1;
        const qsizetype b = lastLess >= base ? lastLess : -1;
        if (a > b)
            return true;
        base = start + 1;
    }
    return false;
}

bool MayContainWord(QStringView word, QByteArrayView bytes)
{
    if (word.isEmpty())
        return false;
    const QString upper = UpperUnits(word);
    QByteArray needle;
    for (QChar c : upper) {
        // Only printable ASCII decodes from the same byte in UTF-8 and CP932 alike.
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return true;
        needle += char(c.unicode());
    }
    const DocumentEncoding encoding = encodingOf(bytes);
    if (encoding.kind == Encoding::Other)
        return true;
    const QByteArrayView body = bytes.sliced(encoding.skip);
    if (containsFolded(body, needle))
        return true;
    // "ı" and "ſ" upper-case to "I" and "S"; CP932 holds neither, UTF-8 (declared or not)
    // both.
    return encoding.kind != Encoding::Ansi
           && ((needle.contains('I') && containsPair(body, '\xC4', '\xB1'))
               || (needle.contains('S') && containsPair(body, '\xC5', '\xBF')));
}

} // namespace HelpDocument
