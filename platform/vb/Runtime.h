// Language-runtime services: errors with numbers, number conversions and formats,
// the program's folder and title.
#pragma once

#include <QAnyStringView>
#include <QString>

#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vb {

// An error raised with a number, as the program's error handlers expect.
class Error : public std::runtime_error
{
public:
    Error(int32_t number, const QString &description);
    int32_t number() const { return m_number; }
    const QString &description() const { return m_description; }

private:
    int32_t m_number;
    QString m_description;
};

// Raises error 9, "subscript out of range": an index outside a list or an array.
[[noreturn]] void RaiseSubscriptOutOfRange();

// Nearest whole number, halves to the even neighbour; nullopt for NaN or out of range.
// Inline: the painters call it in their inner loops.
inline std::optional<int32_t> CLng(double x)
{
    if (!(x >= -2147483648.5 && x < 2147483647.5))
        return std::nullopt;
#if defined(__SSE2__)
    // The processor's conversion rounds to nearest, halves to even (the rounding mode is
    // never changed), and every value that passed the check above fits.
    return _mm_cvtsd_si32(_mm_set_sd(x));
#endif
    int64_t whole = int64_t(x); // towards zero
    double fraction = x - double(whole);
    if (fraction < 0) {
        --whole;
        fraction += 1.0;
    }
    if (fraction > 0.5 || (fraction == 0.5 && (whole & 1) != 0))
        ++whole;
    if (whole > INT32_MAX || whole < INT32_MIN)
        return std::nullopt;
    return int32_t(whole);
}
std::optional<int16_t> CInt(double x);

// The leading decimal number of s (blanks skipped, sign, digits, point, exponent),
// 0 when there is none. A number too large for a double is an infinity of its sign, so
// that no field takes it; one too small for a double is 0.
// Always "." as the decimal point, whatever the locale.
double Val(QAnyStringView s);

// True when the whole of s (blanks around it allowed) is one decimal number.
bool IsNumeric(QAnyStringView s);

// Formats x with a pattern of "0", "#", "." and an exponent part "E-0"/"e-0"
// (also "E+0"/"e+0"), e.g. "0.000", "0.000##", "0.000E-0". Always "." as the point.
// "," among the integer digits groups thousands; other characters are copied as text.
// The value is first taken to 15 significant digits (7 for a float), then to the last
// shown digit, halves away from zero. An empty pattern gives the general number text
// ("2.5", "1E+15", "3.333333E-05").
QString Format(double x, QAnyStringView pattern = {});
QString Format(float x, QAnyStringView pattern = {});
template <std::integral T>
QString Format(T x, QAnyStringView pattern = {})
{
    return Format(double(x), pattern);
}

// The folder the program runs from, ending with "/".
QString AppPath();
// True when the printing system (the CUPS scheduler) answers within about two seconds,
// waited for under the wait cursor. Every look at the system's printers asks this first, so
// a scheduler that does not answer holds the window no longer than that.
bool PrintersAnswer();
// The device name of the system's current printer: the default one, else the first
// installed; empty when no printer is installed or the printing system does not answer.
QString DefaultPrinterName();

// The program's title: the application name (the executable's name, "velorn", unless
// set otherwise); "velorn" when there is none.
QString AppTitle();

} // namespace vb
