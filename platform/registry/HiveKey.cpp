// One key of the hive in memory.
#include "platform/registry/HiveKey.h"

#include <algorithm>

namespace registry {

namespace {

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

HiveKey::HiveKey(const QString &name) : m_name(name) {}

const RegValue *HiveKey::value(QStringView name) const
{
    for (const NamedValue &v : m_values) {
        if (sameName(v.name, name))
            return &v.value;
    }
    return nullptr;
}

void HiveKey::setValue(const QString &name, const RegValue &value)
{
    for (NamedValue &v : m_values) {
        if (sameName(v.name, name)) {
            v.value = value;
            return;
        }
    }
    m_values.append({name, value});
}

bool HiveKey::removeValue(QStringView name)
{
    return m_values.removeIf([&](const NamedValue &v) { return sameName(v.name, name); }) > 0;
}

const HiveKey *HiveKey::subKey(QStringView name) const
{
    const auto it = std::find_if(m_subKeys.begin(), m_subKeys.end(),
                                 [&](const HiveKey &k) { return sameName(k.m_name, name); });
    return it == m_subKeys.end() ? nullptr : &*it;
}

HiveKey *HiveKey::subKey(QStringView name)
{
    return const_cast<HiveKey *>(std::as_const(*this).subKey(name));
}

const HiveKey *HiveKey::find(const QStringList &path) const
{
    const HiveKey *key = this;
    for (const QString &name : path) {
        key = key->subKey(name);
        if (!key)
            return nullptr;
    }
    return key;
}

HiveKey *HiveKey::find(const QStringList &path)
{
    return const_cast<HiveKey *>(std::as_const(*this).find(path));
}

HiveKey &HiveKey::make(const QStringList &path)
{
    HiveKey *key = this;
    for (const QString &name : path) {
        HiveKey *next = key->subKey(name);
        if (!next)
            next = &key->m_subKeys.emplace_back(name);
        key = next;
    }
    return *key;
}

bool HiveKey::remove(const QStringList &path)
{
    if (path.isEmpty())
        return false;
    HiveKey *parent = find(path.first(path.size() - 1));
    if (!parent)
        return false;
    const auto it = std::find_if(parent->m_subKeys.begin(), parent->m_subKeys.end(),
                                 [&](const HiveKey &k) { return sameName(k.m_name, path.last()); });
    if (it == parent->m_subKeys.end())
        return false;
    parent->m_subKeys.erase(it);
    return true;
}

std::optional<QStringList> splitKeyPath(const QString &path)
{
    if (path.isEmpty())
        return QStringList();
    const QStringList names = path.split(u'\\');
    for (const QString &name : names) {
        if (name.isEmpty() || !isValidValueName(name))
            return std::nullopt;
    }
    return names;
}

} // namespace registry
