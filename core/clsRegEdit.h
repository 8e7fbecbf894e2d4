// The program's door to its per-user settings store (the hive standing in for
// HKEY_CURRENT_USER): one open key at a time, typed values read and written.
#pragma once

#include "platform/registry/RegValue.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>

namespace registry {
class RegistryKey;
}

// The root key callers pass; the only root the hive holds.
constexpr int32_t HKEY_CURRENT_USER = static_cast<int32_t>(0x80000001u);

// Value types as the callers name them.
constexpr int32_t REG_NONE = static_cast<int32_t>(registry::REG_NONE);
constexpr int32_t REG_SZ = static_cast<int32_t>(registry::REG_SZ);
constexpr int32_t REG_EXPAND_SZ = static_cast<int32_t>(registry::REG_EXPAND_SZ);
constexpr int32_t REG_BINARY = static_cast<int32_t>(registry::REG_BINARY);
constexpr int32_t REG_DWORD = static_cast<int32_t>(registry::REG_DWORD);
constexpr int32_t REG_DWORD_BIG_ENDIAN = static_cast<int32_t>(registry::REG_DWORD_BIG_ENDIAN);
constexpr int32_t REG_LINK = static_cast<int32_t>(registry::REG_LINK);
constexpr int32_t REG_MULTI_SZ = static_cast<int32_t>(registry::REG_MULTI_SZ);

// Values read come as QVariant: REG_SZ and REG_EXPAND_SZ a QString (NULs removed),
// REG_DWORD (and REG_DWORD_BIG_ENDIAN) an int32_t, REG_BINARY a QByteArray holding the
// value followed by zeros (at least 1001 bytes from GetRegValue, 2001 from EnumRegValue,
// always at least one zero), REG_MULTI_SZ a QStringList; an empty binary value and any
// other type the int32_t 0. Values of any length are read whole.
class clsRegEdit
{
public:
    clsRegEdit();
    // Closes the open key; a write that fails here is reported as a warning only.
    ~clsRegEdit();
    clsRegEdit(const clsRegEdit &) = delete;
    clsRegEdit &operator=(const clsRegEdit &) = delete;

    // The value strName of the open key; REG_EXPAND_SZ is reported as REG_SZ. False, with
    // regType 0 and vvalue 0, when no key is open or there is no such value.
    bool GetRegValue(const QString &strName, int32_t &regType, QVariant &vvalue) const;

    // Closes the open key, then answers whether the key exists (it is not created).
    bool CheckRegKey(int32_t hKey, const QString &KeyName);

    // "<Unknown>" once a key was opened (the hive keeps no class strings).
    const QString &ClassName() const;

    // Writes the open key's changes and closes it; nothing when no key is open. A write
    // that fails raises vb::Error 600001 and the key stays open with its changes.
    // Pending events are never run here.
    void CloseRegKey();

    // Deletes the key with its values and sub-keys. False when KeyName is empty, a key
    // is open, the key does not exist or the hive could not be written.
    bool DeleteRegKey(int32_t hKey, const QString &KeyName);

    // Deletes one value of KeyName on its own, without creating the key or touching the
    // open key. True when the value existed and the hive was written.
    bool DeleteRegValue(int32_t hKey, const QString &KeyName, const QString &ValueName);

    // Name of sub-key dwIndex (from 0) of the open key; False and "" past the end, for a
    // negative index and without an open key.
    bool EnumRegSubKey(int32_t dwIndex, QString &KeyName) const;

    // Value dwIndex (from 0) of the open key, in the order first written: its name, type,
    // converted value and size in bytes (texts counted in CP932 bytes with their NULs).
    // On failure ValueType := 0 and ValueBuffer := 0; ValueName and nBytes are kept.
    bool EnumRegValue(int32_t dwIndex, QString &ValueName, int32_t &ValueType,
                      QVariant &ValueBuffer, int32_t *nBytes = nullptr) const;

    // The open key's handle, 0 when none is open.
    int32_t hCurrentKey() const;
    // Counts of the key last opened, read when it was opened.
    int32_t NumberOfSubKeys() const;
    int32_t NumberOfValues() const;

    // Closes the open key, then opens KeyName below hKey ("\"-separated names), creating
    // it and missing keys on the way. False when it cannot be opened.
    bool OpenRegKey(int32_t hKey, const QString &KeyName);

    // Writes a value of the open key: REG_SZ the text of ValueBuffer, REG_BINARY a
    // QByteArray or a list of numbers 0 to 255 (one byte each), REG_DWORD a 32-bit
    // number, REG_MULTI_SZ a QStringList, REG_NONE no data. False for other types, without
    // an open key, or for a name with a line break. A number that does not fit raises
    // vb::Error 6, a value that is no number vb::Error 13.
    bool SetRegValue(const QString &ValueName, int32_t ValueType, const QVariant &ValueBuffer);

private:
    std::unique_ptr<registry::RegistryKey> m_key;
    int32_t m_hCurrentKey = 0;
    int32_t m_numberOfSubKeys = 0;
    int32_t m_numberOfValues = 0;
    QString m_className;
};
