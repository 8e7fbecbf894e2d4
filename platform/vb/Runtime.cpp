// Errors, whole-number conversions, leading-number parsing, program folder and title.
#include "platform/vb/Runtime.h"

#include <QCoreApplication>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace vb {

Error::Error(int32_t number, const QString &description)
    : std::runtime_error(description.toStdString())
    , m_number(number)
    , m_description(description)
{
}

void RaiseSubscriptOutOfRange()
{
    throw Error(9, QStringLiteral("インデックスが有効範囲にありません。"));
}

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Length of the decimal number at the start of s (sign, digits, point, exponent), 0 when
// none starts there. An exponent marker without digits is not part of the number.
qsizetype numberLength(QStringView s)
{
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

// Whether a decimal number (as numberLength reads it) that lies beyond the range of a
// double is too large rather than too small: its first significant digit stands at a
// power of ten of 0 or more.
bool aboveDoubleRange(std::string_view number)
{
    const size_t start = std::min(number.find_first_not_of("+-"), number.size());
    const size_t marker = std::min(number.find_first_of("eE", start), number.size());
    const std::string_view mantissa = number.substr(start, marker - start);
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos)
        return false;
    const int64_t power = first < point ? int64_t(point - first) - 1 : -int64_t(first - point);
    int64_t exponent = 0;
    size_t i = marker + 1;
    const bool negative = i < number.size() && number[i] == '-';
    for (; i < number.size(); ++i) {
        if (number[i] >= '0' && number[i] <= '9')
            exponent = std::min<int64_t>(exponent * 10 + (number[i] - '0'), int64_t(1) << 40);
    }
    return power + (negative ? -exponent : exponent) >= 0;
}

qsizetype skipBlanks(QStringView s, qsizetype i)
{
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return i;
}

} // namespace

std::optional<int16_t> CInt(double x)
{
    const std::optional<int32_t> n = CLng(x);
    if (!n || *n < INT16_MIN || *n > INT16_MAX)
        return std::nullopt;
    return int16_t(*n);
}

double Val(QAnyStringView s)
{
    const QString text = s.toString();
    const QStringView view = QStringView(text).sliced(skipBlanks(text, 0));
    const qsizetype n = numberLength(view);
    if (n == 0)
        return 0;
    // The number is plain ASCII here; from_chars reads it without any locale.
    std::string ascii = view.first(n).toLatin1().toStdString();
    if (ascii.front() == '+')
        ascii.erase(0, 1);
    double value = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (result.ec == std::errc())
        return value;
    if (!aboveDoubleRange(ascii))
        return 0;
    return ascii.front() == '-' ? -std::numeric_limits<double>::infinity()
                                : std::numeric_limits<double>::infinity();
}

bool IsNumeric(QAnyStringView s)
{
    const QString text = s.toString();
    const qsizetype start = skipBlanks(text, 0);
    const qsizetype n = numberLength(QStringView(text).sliced(start));
    return n > 0 && skipBlanks(text, start + n) == text.size();
}

QString AppPath()
{
    QString path = QCoreApplication::applicationDirPath();
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString AppTitle()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("velorn") : name;
}

} // namespace vb
