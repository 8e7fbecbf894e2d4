// A typed registry value.
#include "platform/registry/RegValue.h"

#include <QtEndian>

namespace registry {

namespace {

// Converts between typed values and their raw registry bytes, where text is UTF-16 with the low
// byte first and numbers are little-endian, whatever the host's byte order. The from functions add
// the terminators that registry strings carry, and utf16() leaves them in what it returns.
QByteArray utf16Bytes(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace

RegValue RegValue::fromString(const QString &text, uint32_t type)
{
    // The terminator is part of the data: "Hi" takes 6 bytes.
    return {type, utf16Bytes(text + QChar(0))};
}

RegValue RegValue::fromDword(uint32_t number)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(number, bytes.data());
    return {REG_DWORD, bytes};
}

RegValue RegValue::fromBinary(const QByteArray &bytes, uint32_t type)
{
    return {type, bytes};
}

// Each text gets its own terminator and the list one more: "a" and "b" give 10 bytes, an empty
// list 2.
RegValue RegValue::fromMultiString(const QStringList &texts)
{
    QString joined;
    for (const QString &text : texts)
        joined += text + QChar(0);
    return {REG_MULTI_SZ, utf16Bytes(joined + QChar(0))};
}

QString RegValue::utf16() const
{
    // Halving drops an odd last byte: 5 bytes give 2 units.
    QString text(data.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Without the cast, a char of 0x80 or more could be negative and spoil the high byte.
        const auto low = static_cast<uint8_t>(data[2 * i]);
        const auto high = static_cast<uint8_t>(data[2 * i + 1]);
        text[i] = QChar(static_cast<char16_t>(low | (high << 8)));
    }
    return text;
}

uint32_t RegValue::dword() const
{
    // Short data reads as if padded with zeros, so 34 12 gives 0x1234; bytes after the fourth are
    // ignored.
    uint8_t bytes[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < 4 && i < data.size(); ++i)
        bytes[i] = static_cast<uint8_t>(data[i]);
    return qFromLittleEndian<uint32_t>(bytes);
}

// An empty name passes, which is why splitKeyPath() tests for it separately.
bool isValidValueName(QStringView name)
{
    for (QChar c : name) {
        if (c == u'\n' || c == u'\r' || c == QChar(0))
            return false;
    }
    return true;
}

} // namespace registry
