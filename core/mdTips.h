// Stateless helpers every subsystem uses: font strings, colour texts, number formats,
// comparisons, tokenizing, and path, file and window-placement procedures.
#pragma once

#include "core/IniEntry.h"
#include "core/StdFont.h"

#include <QByteArrayView>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

class QIODevice;
class QWidget;

namespace mdTips {

// ---- Text, numbers and colours -------------------------------------------------------

// Font string: "\"face\", size," then the colour text ("0x" and 8 hex digits), then
// ",B", ",I", ",U", ",S" for the styles that are set. The size is written in its
// shortest form, at most four decimals.
QString FontToString(const StdFont &font, int32_t colour);
// A font size as FontToString writes it: whole sizes without decimals, at most four.
QString FontSizeText(double size);
// The point size a typed size text gives a font: its leading number when that is above
// 0 and at most 2160 points; nullopt for any other text (the font keeps its size).
std::optional<double> FontSizeValue(const QString &text);

// Reads a font string written by FontToString or typed by hand (tokens in any order,
// style words in any case). Unknown parts fall back to "ＭＳ ゴシック", 9 points, no style;
// colour is changed only when the text holds a "0x" token.
StdFont ParseFontString(const QString &text, int32_t &colour);

// prefix followed by the value's 8 lower-case hexadecimal digits (two's complement).
QString HexString(int32_t value, const QString &prefix);

// "0x…"/"&H…" hexadecimal or a decimal number (nearest whole number, halves to even);
// 0 for anything that cannot be read.
int32_t ParseColor(const QString &text);

// x with decimals places (0 counts as 1), fixed notation while
// 10^(1-d) <= |x| < 10^(d+1), else "0.000E-0" style; optionalDigits adds up to two
// further decimals when they are not zero.
QString FormatReal(double x, int32_t decimals, bool optionalDigits = false);

// True when x lies within [min(a, b) - tolerance, max(a, b) + tolerance].
bool IsBetween(double x, double a, double b, double tolerance);

namespace detail {
// The type Max/Min give back: the arguments' own type when both share it; otherwise
// int64_t for two whole-number types and double when a real is involved, so the value
// of the chosen argument is kept exactly.
template<class A, class B>
using MaxMinResult = std::conditional_t<std::is_same_v<A, B>, A,
    std::conditional_t<std::is_integral_v<A> && std::is_integral_v<B>, int64_t, double>>;

template<class A, class B>
constexpr bool Greater(A a, B b)
{
    if constexpr (std::is_integral_v<A> && std::is_integral_v<B>)
        return std::cmp_greater(a, b);
    else
        return static_cast<double>(a) > static_cast<double>(b);
}
} // namespace detail

// a when a > b, else b: on equal values the second argument is returned (Max(2, 2.0)
// gives the double 2.0). Values compare by value across numeric types.
template<class A, class B>
constexpr detail::MaxMinResult<A, B> Max(A a, B b)
{
    static_assert(std::is_arithmetic_v<A> && std::is_arithmetic_v<B>);
    using R = detail::MaxMinResult<A, B>;
    return detail::Greater(a, b) ? static_cast<R>(a) : static_cast<R>(b);
}

// a when a < b, else b: on equal values the second argument is returned.
template<class A, class B>
constexpr detail::MaxMinResult<A, B> Min(A a, B b)
{
    static_assert(std::is_arithmetic_v<A> && std::is_arithmetic_v<B>);
    using R = detail::MaxMinResult<A, B>;
    return detail::Greater(b, a) ? static_cast<R>(a) : static_cast<R>(b);
}

// Length of text in bytes of the ANSI code page (CP932).
int32_t LenAnsi(const QString &text);

// 1 for a true (non-zero) value, 0 for false: the absolute value of v.
int32_t BoolToLong(int16_t v);
bool LongToBool(int32_t v);

// The text before the first NUL; empty when the buffer begins with NUL or holds none.
// The byte overload first decodes the buffer from the ANSI code page.
QString TrimNull(QStringView buffer);
QString TrimNull(QByteArrayView ansiBuffer);

// Exchanges elements i and j of any indexable container.
template<class Container, class Index>
void SwapItems(Container &items, Index i, Index j)
{
    using std::swap;
    swap(items[i], items[j]);
}

// The line cut before its first comment character outside double quotes, after the
// leading tabs are removed. commentChar's first character is used, "#" when empty.
QString StripComment(const QString &line, const QString &commentChar = QStringLiteral("#"));

// Splits a line into tokens at blanks, ideographic blanks, commas, tabs and line ends;
// double or single quotes group text (the quotes are dropped) and the comment character
// (first character of commentChar, "#" when empty) ends the line. The result holds at
// most capacity tokens: a line with more is cut there. An unclosed quoted token is lost.
QStringList SplitTokens(const QString &line, const QString &commentChar = QStringLiteral("#"),
                        qsizetype capacity = 100);

// ---- Paths, files and windows --------------------------------------------------------
// The separator argument's first character is used; "/" when it is empty.

// The largest text file read whole: larger ones read as unreadable.
constexpr qint64 kMaxTextFileBytes = qint64(256) * 1024 * 1024;

// Up to maxBytes bytes of the file (all of it when maxBytes <= 0) decoded from CP932;
// empty for a missing or unreadable file, for anything but a regular file, and for a
// whole file larger than kMaxTextFileBytes.
QString ReadTextFile(const QString &path, int32_t maxBytes = 0);

// Reads the next key = value entry of a text file (CP932 lines): comments are cut,
// blank lines skipped and a line ending in "\" is joined with the next one. False, with
// an empty entry, when the end of the file came first.
bool ReadIniLine(QIODevice &file, IniEntry &entry, const QString &commentChar = QStringLiteral("#"));

// path ending with the separator (the separator alone for an empty path).
QString AddSeparator(const QString &path, const QString &separator = QStringLiteral("/"));
// path without one trailing separator.
QString RemoveSeparator(const QString &path, const QString &separator = QStringLiteral("/"));

// The components of path (one leading separator ignored; two in a row give an empty
// component; an empty path gives one empty component). At most capacity components are
// returned: a deeper path is cut there.
QStringList SplitPath(const QString &path, const QString &separator = QStringLiteral("/"),
                      qsizetype capacity = 100);

// The folder that relativePath names from base (the current folder when base is empty):
// leading ".." components climb, one "." after them is skipped, and the result ends
// with the separator. A base that starts at the root keeps its leading separator.
QString GetFullPath(const QString &relativePath, const QString &base,
                    const QString &separator = QStringLiteral("/"));

// Splits path into folder (up to and including the last "/"), base name (before the
// file name's FIRST ".") and extension (after it). Returns by part: 0 folder, 1 base
// name, 2 extension, 3 file name, 4 folder and base name; "" for any other part.
QString SplitFileName(const QString &path, int32_t part, QString &folder, QString &baseName,
                      QString &extension);

// True when path (wildcards "*" and "?" allowed in its last component) matches at least
// one ordinary, not hidden file; a path ending in "/" tests the folder for any file.
bool FileExists(const QString &path);

// True for the name of a help document: not hidden, and its last suffix begins with "htm"
// in any letter case ("a.HTML" is one, "a.htm.sh" is not).
bool IsHelpDocumentName(QStringView name);

// The help folder's index document: the path of the first regular, not hidden file in
// folder (which ends with "/") whose name begins with "index.htm" in any letter case and is
// a help document's name, in name order without regard to case; "" when there is none.
// The help commands open only such a folder, and the folder chooser accepts only such one.
QString FindIndexDocument(const QString &folder);

// path for a menu: unchanged while shorter than maxBytes ANSI bytes, else its first
// three characters, "..." and the longest tail from a "/" that fits maxBytes - 3 (when
// none fits, as much of the path's end as fits). A path without "/" is kept whole.
QString ShortenPath(const QString &path, int32_t maxBytes);

// path lower-cased with the first letter of each name and a drive letter upper-cased.
QString ProperCasePath(const QString &path);

// The top-left corner that centres a window of the given frame size on screen.
QPoint CenteredOrigin(const QRect &screen, const QSize &frame);
// Moves window to the centre of its screen's available area; its size is kept.
void CenterForm(QWidget &window);
// The top-left corner that centres a window of the given frame size horizontally with its
// top at a third of the free height.
QPoint ThirdHeightOrigin(const QRect &screen, const QSize &frame);
// Moves window there on its screen's available area; call it once the window has its size.
void CenterFormThird(QWidget &window);

} // namespace mdTips
