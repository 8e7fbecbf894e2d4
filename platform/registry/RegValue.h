// A typed registry value: the registry's type code and its bytes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace registry {

// The registry's own type codes.
constexpr uint32_t REG_NONE = 0;
constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_EXPAND_SZ = 2;
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;
constexpr uint32_t REG_DWORD_BIG_ENDIAN = 5;
constexpr uint32_t REG_LINK = 6;
constexpr uint32_t REG_MULTI_SZ = 7;

// The bytes are kept as the registry keeps them: texts in UTF-16LE ending in a NUL,
// a REG_MULTI_SZ as NUL-terminated texts followed by one more NUL, a REG_DWORD as
// 4 bytes little-endian. Any other type holds whatever bytes it was given.
struct RegValue
{
    uint32_t type = REG_NONE;
    QByteArray data;

    static RegValue fromString(const QString &text, uint32_t type = REG_SZ);
    static RegValue fromDword(uint32_t number);
    static RegValue fromBinary(const QByteArray &bytes, uint32_t type = REG_BINARY);
    static RegValue fromMultiString(const QStringList &texts);

    // The data as UTF-16LE code units, NULs included (an odd last byte is dropped).
    QString utf16() const;
    // The first 4 bytes little-endian; missing bytes count as 0.
    uint32_t dword() const;

    bool operator==(const RegValue &other) const = default;
};

// A value with its name; the empty name is the key's default value.
struct NamedValue
{
    QString name;
    RegValue value;

    bool operator==(const NamedValue &other) const = default;
};

// True when name can be stored: it holds no line break and no NUL.
bool isValidValueName(QStringView name);

} // namespace registry
