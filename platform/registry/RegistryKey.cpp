// An open key of the hive.
#include "platform/registry/RegistryKey.h"

#include "platform/registry/Hive.h"

#include <algorithm>

namespace registry {

std::unique_ptr<RegistryKey> RegistryKey::open(const QString &path, Mode mode)
{
    const std::optional<QStringList> names = splitKeyPath(path);
    if (!names)
        return nullptr;
    const std::optional<HiveKey> root = readHive();
    if (!root)
        return nullptr;
    const HiveKey *key = root->find(*names);
    if (!key && mode == Mode::OpenExisting)
        return nullptr;

    std::unique_ptr<RegistryKey> opened(new RegistryKey);
    opened->m_path = path;
    opened->m_names = *names;
    opened->m_created = key == nullptr;
    if (key) {
        opened->m_values = key->values();
        for (const HiveKey &sub : key->subKeys())
            opened->m_subKeyNames.append(sub.name());
    }
    return opened;
}

const RegValue *RegistryKey::value(QStringView name) const
{
    for (const NamedValue &v : m_values) {
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v.value;
    }
    return nullptr;
}

bool RegistryKey::setValue(const QString &name, const RegValue &value)
{
    if (!isValidValueName(name))
        return false;
    const auto it = std::find_if(m_values.begin(), m_values.end(), [&](const NamedValue &v) {
        return v.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (it != m_values.end())
        it->value = value;
    else
        m_values.append({name, value});
    m_changes.emplace_back(name, value);
    return true;
}

bool RegistryKey::deleteValue(const QString &name)
{
    const auto removed = m_values.removeIf([&](const NamedValue &v) {
        return v.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (removed == 0)
        return false;
    m_changes.emplace_back(name, std::nullopt);
    return true;
}

bool RegistryKey::isModified() const
{
    return m_created || !m_changes.empty();
}

bool RegistryKey::close()
{
    if (!isModified())
        return true;
    const bool written = updateHive([this](HiveKey &root) {
        HiveKey *key = root.find(m_names);
        if (!key) {
            const bool sets = std::any_of(m_changes.begin(), m_changes.end(),
                                          [](const auto &change) { return change.second.has_value(); });
            if (!m_created && !sets)
                return false;
            key = &root.make(m_names);
        }
        for (const auto &[name, value] : m_changes) {
            if (value)
                key->setValue(name, *value);
            else
                key->removeValue(name);
        }
        return true;
    });
    if (written) {
        m_created = false;
        m_changes.clear();
    }
    return written;
}

bool deleteKey(const QString &path)
{
    const std::optional<QStringList> names = splitKeyPath(path);
    if (!names || names->isEmpty())
        return false;
    bool found = false;
    const bool written = updateHive([&](HiveKey &root) {
        found = root.remove(*names);
        return found;
    });
    return written && found;
}

} // namespace registry
