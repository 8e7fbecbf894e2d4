// Registry value conversions of the settings loaders and savers.
#include "core/SettingRegistry.h"

#include "core/mdTips.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace settingRegistry {

namespace {

// Converts registry values into settings fields on loading, and builds, compares and writes lists
// of values on saving. Numbers and booleans pass through numberOf or wholeNumberOf, which give an
// empty optional for what does not convert, and then through settingValue::storeNumber, so a field
// changes only on success. A saver fills a StoredKey with the add functions and hands it to
// writeValues, which needs an open key, or to writeChangedValues, which opens and closes one
// itself.
bool isText(const Entry &e)
{
    return e.type == REG_SZ || e.type == REG_EXPAND_SZ;
}

// The value as a real number: a REG_DWORD's value, a REG_SZ's leading number.
std::optional<double> numberOf(const Entry &e)
{
    if (e.type == REG_DWORD)
        return e.value.toInt();
    if (isText(e))
        return vb::Val(e.value.toString());
    return std::nullopt;
}

// The value when it converts as a whole: a REG_DWORD, or a REG_SZ that is a number in full.
std::optional<double> wholeNumberOf(const Entry &e)
{
    // Val would take 12 from "12abc", so a text that is not a number in full is turned away first;
    // other types go on to numberOf, which refuses all but a REG_DWORD.
    if (isText(e) && !vb::IsNumeric(e.value.toString()))
        return std::nullopt;
    return numberOf(e);
}

bool storeBoolean(std::optional<double> x, bool &field)
{
    int32_t n = 0;
    // Rounding comes before the test for 0: a text "0.4" becomes 0 and so False, "0.6" becomes 1
    // and so True.
    if (!x || !settingValue::storeNumber(*x, n))
        return false;
    field = mdTips::LongToBool(n);
    return true;
}

} // namespace

QString productKey()
{
    return QStringLiteral("Software\\Project Quarn\\velorn\\1.0");
}

QString settingsKey()
{
    return productKey() + QStringLiteral("\\Settings");
}

QString settingsSubkey(const QString &name)
{
    return settingsKey() + u'\\' + name;
}

bool readNumber(const Entry &e, int32_t &field, double lo, double hi)
{
    const std::optional<double> x = numberOf(e);
    // A limit turns a large value into the bound instead of a failure: 1e12 with hi 100 stores
    // 100, while without limits it exceeds 32 bits and is refused.
    return x && settingValue::storeNumber(*x, field, lo, hi);
}

bool readBoolean(const Entry &e, bool &field)
{
    return storeBoolean(numberOf(e), field);
}

bool readWholeNumber(const Entry &e, int32_t &field)
{
    const std::optional<double> x = wholeNumberOf(e);
    return x && settingValue::storeNumber(*x, field);
}

bool readWholeBoolean(const Entry &e, bool &field)
{
    return storeBoolean(wholeNumberOf(e), field);
}

bool readText(const Entry &e, QString &field)
{
    if (e.type == REG_DWORD)
        field = QString::number(e.value.toInt());
    else if (isText(e))
        field = e.value.toString();
    else
        return false;
    return true;
}

bool readLongs(const Entry &e, std::initializer_list<int32_t *> fields, bool zeroRest)
{
    // An empty REG_BINARY arrives as the number 0, not as a byte array, so the variant's own type
    // is checked too.
    if (e.type != REG_BINARY || e.value.typeId() != QMetaType::QByteArray)
        return false;
    std::vector<int32_t> record;
    for (const int32_t *f : fields)
        record.push_back(zeroRest ? 0 : qToLittleEndian(*f));
    const QByteArray data = e.value.toByteArray();
    // The enumeration pads short values with zeros, so e.size, the stored size, has to limit the
    // copy; otherwise padding would overwrite fields that should keep their value. With two fields
    // and a 6-byte value, n is min(6, 2001, 8) = 6: the first field and the low two bytes of the
    // second are replaced.
    const size_t n = std::min({static_cast<size_t>(std::max(e.size, 0)),
                               static_cast<size_t>(data.size()), record.size() * sizeof(int32_t)});
    std::memcpy(record.data(), data.constData(), n);
    size_t i = 0;
    for (int32_t *f : fields)
        *f = qFromLittleEndian(record[i++]);
    return true;
}

QByteArray longsBytes(std::initializer_list<int32_t> fields)
{
    QByteArray bytes;
    for (int32_t f : fields) {
        const int32_t le = qToLittleEndian(f);
        bytes.append(reinterpret_cast<const char *>(&le), sizeof le);
    }
    return bytes;
}

bool sameValue(const StoredValue &a, const StoredValue &b)
{
    return a.type == b.type && a.value == b.value && a.name.compare(b.name, Qt::CaseInsensitive) == 0;
}

bool sameValues(const StoredKey &a, const StoredKey &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameValue);
}

void addNumber(StoredKey &key, const QString &name, int32_t n)
{
    key.append({name, REG_DWORD, QVariant::fromValue(n)});
}

void addBoolean(StoredKey &key, const QString &name, bool b)
{
    addNumber(key, name, mdTips::BoolToLong(b));
}

void addText(StoredKey &key, const QString &name, const QString &text)
{
    key.append({name, REG_SZ, text});
}

void addBytes(StoredKey &key, const QString &name, const QByteArray &bytes)
{
    key.append({name, REG_BINARY, bytes});
}

void writeValues(clsRegEdit &reg, const StoredKey &values)
{
    for (const StoredValue &v : values)
        reg.SetRegValue(v.name, v.type, v.value);
}

void writeChangedValues(clsRegEdit &reg, const QString &key, const StoredKey &values, const StoredKey *read)
{
    const auto unchanged = [read](const StoredValue &value) {
        return read && std::any_of(read->begin(), read->end(), [&](const StoredValue &r) { return sameValue(r, value); });
    };
    StoredKey changed;
    for (const StoredValue &value : values) {
        if (!unchanged(value))
            changed.append(value);
    }
    // The empty check has to come first, since OpenRegKey creates a missing key.
    if (changed.isEmpty() || !reg.OpenRegKey(HKEY_CURRENT_USER, key))
        return;
    writeValues(reg, changed);
    reg.CloseRegKey();
}

void removeValues(const QString &key, const registry::HiveKey::ValueTest &remove,
                  const registry::HiveKey::ValueTest &own)
{
    const std::optional<QStringList> path = registry::splitKeyPath(key);
    if (!path)
        return;
    registry::updateHive([&](registry::HiveKey &root) { return root.removeValues(*path, remove, own) > 0; });
}

bool openExisting(clsRegEdit &reg, const QString &key)
{
    // Both calls close whatever key reg held before, so that key is closed even when the answer is
    // false.
    return reg.CheckRegKey(HKEY_CURRENT_USER, key) && reg.OpenRegKey(HKEY_CURRENT_USER, key);
}

QStringView digitsAfter(QLatin1StringView prefix, QStringView name)
{
    if (!name.startsWith(prefix, Qt::CaseInsensitive))
        return {};
    // The result is a view into name's text and is valid only as long as that text is.
    const QStringView digits = name.sliced(prefix.size());
    // A bare prefix passes this test but still gives an empty view. "legend-12" after "Legend-"
    // gives "12"; "Legend-1a" gives nothing.
    const bool decimal = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return decimal ? digits : QStringView();
}

} // namespace settingRegistry
