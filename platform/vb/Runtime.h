// Language-runtime services: errors with numbers, number conversions and formats,
// the program's folder and title.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <stdexcept>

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

// Nearest whole number, halves to the even neighbour; nullopt for NaN or out of range.
std::optional<int32_t> CLng(double x);
std::optional<int16_t> CInt(double x);

// The leading decimal number of s (blanks skipped, sign, digits, point, exponent),
// 0 when there is none. Always "." as the decimal point, whatever the locale.
double Val(QStringView s);

// True when the whole of s (blanks around it allowed) is one decimal number.
bool IsNumeric(QStringView s);

// Formats x with a pattern of "0", "#", "." and an exponent part "E-0"/"e-0"
// (also "E+0"/"e+0"), e.g. "0.000", "0.000##", "0.000E-0". Always "." as the point.
QString Format(double x, QStringView pattern);

// The folder the program runs from, ending with "/".
QString AppPath();
// The program's title.
QString AppTitle();

} // namespace vb
