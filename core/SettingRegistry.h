// Reading registry values into settings fields and writing fields as registry values:
// the conversions and the value loop shared by every settings loader and saver.
#pragma once

#include "core/clsRegEdit.h"
#include "core/SettingValue.h"
#include "platform/registry/Hive.h"
#include "platform/vb/Runtime.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <cstdint>
#include <initializer_list>

namespace settingRegistry {

// The product's key, its "Settings" key and a subkey of that ("Graph", "Labels", ...).
QString productKey();
QString settingsKey();
QString settingsSubkey(const QString &name);

// One value of the open key as the enumeration gives it; name is lower-cased.
struct Entry
{
    QString name;
    int32_t type = 0;
    QVariant value;
    int32_t size = 0; // bytes
};

// Calls read(entry) for each value of the open key in its order.
template<class Read>
void forEachValue(const clsRegEdit &reg, Read read)
{
    for (int32_t i = 0;; ++i) {
        Entry e;
        if (!reg.EnumRegValue(i, e.name, e.type, e.value, &e.size))
            return;
        e.name = e.name.toLower();
        read(e);
    }
}

// Conversions; each answers false, leaving the field as it was, when the value does not
// convert (a value of another type included).

// A REG_DWORD, or the leading number of a REG_SZ; clamped, then rounded.
bool readNumber(const Entry &e, int32_t &field, double lo = -settingValue::kNoLimit,
                double hi = settingValue::kNoLimit);
// The number as above; True when it is not 0.
bool readBoolean(const Entry &e, bool &field);
// A REG_DWORD, or a REG_SZ that is a number in full, rounded.
bool readWholeNumber(const Entry &e, int32_t &field);
bool readWholeBoolean(const Entry &e, bool &field);
// A REG_SZ's text, or a REG_DWORD's decimal digits.
bool readText(const Entry &e, QString &field);
// A REG_BINARY's bytes copied over the leading part of the 32-bit fields (little-endian,
// one after the other); a longer value is cut. zeroRest clears what a shorter value
// leaves, otherwise that part keeps its value.
bool readLongs(const Entry &e, std::initializer_list<int32_t *> fields, bool zeroRest);

// The 32-bit fields one after the other, little-endian.
QByteArray longsBytes(std::initializer_list<int32_t> fields);

// One value of a key as a saver writes it: name, type and data as clsRegEdit takes them.
struct StoredValue
{
    QString name;
    int32_t type = REG_NONE;
    QVariant value;
};
// A key's values in their order, as a saver writes them.
using StoredKey = QList<StoredValue>;

// Same name (in any letter case), type and data.
bool sameValue(const StoredValue &a, const StoredValue &b);
// The same values in the same order.
bool sameValues(const StoredKey &a, const StoredKey &b);

// Values added to a key's list as the savers write them.
void addNumber(StoredKey &key, const QString &name, int32_t n);
void addBoolean(StoredKey &key, const QString &name, bool b); // 1 / 0
void addText(StoredKey &key, const QString &name, const QString &text);
void addBytes(StoredKey &key, const QString &name, const QByteArray &bytes);

// Writes every value into the open key.
void writeValues(clsRegEdit &reg, const StoredKey &values);
// Writes into the key at path key (made when missing) each value that this program
// changed: that differs from the value of its name in read, the values as this program
// last read them (a value the key did not hold as its default) or wrote them; every value
// when read is null. A value this program left as it was keeps whatever another program
// wrote there meanwhile. Writes nothing, and creates no key, when nothing changed.
void writeChangedValues(clsRegEdit &reg, const QString &key, const StoredKey &values, const StoredKey *read);
// Removes from the key at path key every value that remove accepts, in one change of the
// hive and in time linear in the key's values; of those, the values that own does not
// claim as this program's (without it, every value is) are first copied aside to the
// hive's ".kept" (registry::updateHive). Its subkeys stay.
void removeValues(const QString &key, const registry::HiveKey::ValueTest &remove,
                  const registry::HiveKey::ValueTest &own = {});

// Opens a key for reading only when it exists, so reading never creates it.
bool openExisting(clsRegEdit &reg, const QString &key);

// The digits of a name that is prefix (in any case) followed by one or more decimal digits
// and nothing else, as names that are numbers are written ("Legend-3", "Item-12", a recent
// file's "0"); empty for any other name. Which numbers a key takes is its reader's rule.
QStringView digitsAfter(QLatin1StringView prefix, QStringView name);

// Runs work; a refused close of a key (vb::Error) ends it there, as nothing here
// reports a failure.
template<class Work>
void ignoringErrors(Work work)
{
    try {
        work();
    } catch (const vb::Error &) {
    }
}

// Runs work as ignoringErrors does, with every key it closes written to the hive in one
// write at its end: a save cut short leaves the hive as it was, never half-replaced.
template<class Work>
void inOneWrite(Work work)
{
    registry::WriteBatch batch;
    ignoringErrors(work);
    batch.commit();
}

} // namespace settingRegistry
