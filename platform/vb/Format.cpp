// Number formatting with digit patterns, as the runtime's Format does it.
#include "platform/vb/Runtime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace vb {

namespace {

// A finite non-zero magnitude as significant digits d0 d1 ... with d0 at 10^exponent;
// no digits for zero.
struct Decimal
{
    std::string digits;
    int exponent = 0;

    bool isZero() const { return digits.empty(); }

    // The digit at 10^power.
    char digitAt(int power) const
    {
        const int index = exponent - power;
        return index >= 0 && index < int(digits.size()) ? digits[size_t(index)] : '0';
    }

    // Keeps the first `count` digits, halves away from zero; a count below 0 gives zero.
    void roundTo(int count)
    {
        if (count >= int(digits.size()))
            return;
        if (count < 0) {
            digits.clear();
            return;
        }
        const bool up = digits[size_t(count)] >= '5';
        digits.resize(size_t(count));
        if (up) {
            int i = count - 1;
            while (i >= 0 && digits[size_t(i)] == '9')
                digits[size_t(i--)] = '0';
            if (i >= 0) {
                ++digits[size_t(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++exponent;
            }
        }
        trim();
    }

    void trim()
    {
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
    }
};

// The magnitude of x to `precision` significant digits, rounded correctly from its
// binary value.
Decimal toDecimal(double magnitude, int precision)
{
    Decimal d;
    if (magnitude == 0)
        return d;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific, precision - 1);
    const std::string text(buffer, result.ptr);
    const size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            d.digits += text[i];
    }
    d.exponent = std::stoi(text.substr(e + 1));
    d.trim();
    return d;
}

// The parts of a digit pattern.
struct Pattern
{
    QString prefix;        // text before the first digit placeholder
    QString suffix;        // any other text, in order
    int intDigits = 0;     // placeholders before the point
    int intZeros = 0;      // of them "0"
    bool grouping = false; // "," among the integer placeholders
    bool point = false;
    int fracDigits = 0;    // placeholders after the point
    int fracZeros = 0;     // decimals always shown: up to the last "0"
    bool exponent = false;
    QChar expLetter;
    bool expPlus = false;  // "E+": sign always shown
    int expZeros = 0;
};

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#';
}

Pattern parsePattern(QStringView p)
{
    Pattern pat;
    bool started = false;
    auto literal = [&](QStringView text) { (started ? pat.suffix : pat.prefix) += text; };
    qsizetype i = 0;
    while (i < p.size()) {
        const QChar c = p[i];
        if (isPlaceholder(c) && !pat.exponent) {
            started = true;
            if (pat.point) {
                ++pat.fracDigits;
                if (c == u'0')
                    pat.fracZeros = pat.fracDigits;
            } else {
                ++pat.intDigits;
                pat.intZeros += c == u'0';
            }
        } else if (c == u'.' && !pat.point && !pat.exponent) {
            started = true;
            pat.point = true;
        } else if (c == u',' && pat.intDigits > 0 && !pat.point && !pat.exponent) {
            pat.grouping = true;
        } else if ((c == u'E' || c == u'e') && started && !pat.exponent && i + 1 < p.size()
                   && (p[i + 1] == u'-' || p[i + 1] == u'+')) {
            pat.exponent = true;
            pat.expLetter = c;
            pat.expPlus = p[i + 1] == u'+';
            i += 2;
            while (i < p.size() && isPlaceholder(p[i]))
                pat.expZeros += p[i++] == u'0';
            continue;
        } else if (c == u'\\' && i + 1 < p.size()) {
            literal(p.sliced(i + 1, 1));
            ++i;
        } else if (c == u'"') {
            const qsizetype end = p.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? p.size() : end;
            literal(p.sliced(i + 1, stop - i - 1));
            i = stop;
        } else {
            literal(p.sliced(i, 1));
        }
        ++i;
    }
    return pat;
}

// The decimals from 10^-1 down to 10^-count, trailing zeros dropped down to `keep`.
QString fraction(const Decimal &d, int firstPower, int count, int keep)
{
    QString out;
    for (int k = 0; k < count; ++k)
        out += QLatin1Char(d.digitAt(firstPower - k));
    while (out.size() > keep && out.endsWith(u'0'))
        out.chop(1);
    return out;
}

QString groupThousands(const QString &digits)
{
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

QString formatFixed(Decimal d, const Pattern &pat)
{
    d.roundTo(d.exponent + 1 + pat.fracDigits);
    QString intPart;
    if (!d.isZero()) {
        for (int power = d.exponent; power >= 0; --power)
            intPart += QLatin1Char(d.digitAt(power));
    }
    if (intPart.size() < pat.intZeros)
        intPart = QString(pat.intZeros - intPart.size(), u'0') + intPart;
    if (pat.grouping)
        intPart = groupThousands(intPart);
    if (!pat.point)
        return intPart;
    return intPart + u'.' + fraction(d, -1, pat.fracDigits, pat.fracZeros);
}

QString formatScientific(Decimal d, const Pattern &pat)
{
    const int intDigits = std::max(pat.intDigits, 1);
    d.roundTo(intDigits + pat.fracDigits);
    const int exponent = d.isZero() ? 0 : d.exponent - (intDigits - 1);
    // With the mantissa's first digit at 10^(intDigits - 1), the digits read in place.
    d.exponent = intDigits - 1;
    QString out;
    for (int power = intDigits - 1; power >= 0; --power)
        out += QLatin1Char(d.digitAt(power));
    if (pat.point)
        out += u'.' + fraction(d, -1, pat.fracDigits, pat.fracZeros);
    out += pat.expLetter;
    if (exponent < 0)
        out += u'-';
    else if (pat.expPlus)
        out += u'+';
    const QString expDigits = QString::number(std::abs(exponent));
    const int width = std::max(pat.expZeros, 1);
    out += QString(std::max<qsizetype>(0, width - expDigits.size()), u'0') + expDigits;
    return out;
}

// The general number text: fixed while it needs no more than `precision` digit places
// (the "0" before the point of a fraction not counted), else a mantissa and a signed exponent of at least two digits.
QString formatGeneral(const Decimal &d, int precision)
{
    if (d.isZero())
        return QStringLiteral("0");
    const QString digits = QString::fromLatin1(d.digits);
    const int n = int(digits.size());
    const int places = d.exponent >= 0 ? std::max(d.exponent + 1, n) : n - d.exponent - 1;
    if (places <= precision) {
        if (d.exponent < 0)
            return QStringLiteral("0.") + QString(-d.exponent - 1, u'0') + digits;
        if (d.exponent + 1 >= n)
            return digits + QString(d.exponent + 1 - n, u'0');
        return digits.first(d.exponent + 1) + u'.' + digits.sliced(d.exponent + 1);
    }
    QString out = digits.first(1);
    if (n > 1)
        out += u'.' + digits.sliced(1);
    const QString expDigits = QString::number(std::abs(d.exponent));
    out += d.exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
    out += QString(std::max<qsizetype>(0, 2 - expDigits.size()), u'0') + expDigits;
    return out;
}

QString formatWithPrecision(double x, QAnyStringView pattern, int precision)
{
    if (std::isnan(x))
        return QStringLiteral("NaN");
    if (std::isinf(x))
        return x < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    const Decimal d = toDecimal(std::fabs(x), precision);
    const QString sign = x < 0 ? QStringLiteral("-") : QString();
    const QString p = pattern.toString();
    if (p.isEmpty())
        return sign + formatGeneral(d, precision);
    const Pattern pat = parsePattern(p);
    const QString number = pat.exponent ? formatScientific(d, pat) : formatFixed(d, pat);
    return sign + pat.prefix + number + pat.suffix;
}

} // namespace

QString Format(double x, QAnyStringView pattern)
{
    return formatWithPrecision(x, pattern, 15);
}

QString Format(float x, QAnyStringView pattern)
{
    return formatWithPrecision(double(x), pattern, 7);
}

} // namespace vb
