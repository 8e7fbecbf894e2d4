// An open key of the hive.
#include "platform/registry/RegistryKey.h"

#include "platform/registry/Hive.h"

#include <algorithm>

namespace registry {

// open() copies the key's values and sub-key names out of the hive while visitHive runs, so the
// object keeps no pointer into it. setValue() and deleteValue() edit that copy and log the same
// edit in m_changes. close() looks the key up again by m_names and replays the log in order, which
// leaves values it never touched as the hive then has them.
std::unique_ptr<RegistryKey> RegistryKey::open(const QString &path, Mode mode)
{
    const std::optional<QStringList> names = splitKeyPath(path);
    if (!names)
        return nullptr;
    std::unique_ptr<RegistryKey> opened;
    const bool read = visitHive([&](const HiveKey &root) {
        const HiveKey *key = root.find(*names);
        if (!key && mode == Mode::OpenExisting)
            return;
        opened.reset(new RegistryKey);
        opened->m_path = path;
        opened->m_names = *names;
        opened->m_created = key == nullptr;
        if (key) {
            opened->m_values = key->valueList();
            for (const HiveKey *sub : key->subKeys())
                opened->m_subKeyNames.append(sub->name());
        }
    });
    // opened is still null when the callback returned early, so a missing key and a failed read
    // both give nullptr.
    return read ? std::move(opened) : nullptr;
}

const RegValue *RegistryKey::value(QStringView name) const
{
    return m_values.value(name);
}

bool RegistryKey::setValue(const QString &name, const RegValue &value)
{
    if (!isValidValueName(name))
        return false;
    const RegValue *held = m_values.value(name);
    // Type and bytes are both compared, so the same bytes under another type are logged as a
    // change.
    if (held && *held == value)
        return true;
    m_values.set(name, value);
    m_changes.emplace_back(name, value);
    return true;
}

bool RegistryKey::deleteValue(const QString &name)
{
    if (!m_values.remove(name))
        return false;
    // Logged even for a value set since open(), because the hive may hold an older one: setting
    // and then deleting "A" replays both steps and ends without "A".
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
            // The key may have vanished since open(). Pending deletes alone do not bring it back;
            // one pending set does.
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

bool deleteKey(const QString &path, const HiveKey::OwnValue &ownValue)
{
    const std::optional<QStringList> names = splitKeyPath(path);
    if (!names || names->isEmpty())
        return false;
    bool found = false;
    const bool written = updateHive([&](HiveKey &root) {
        found = root.remove(*names, ownValue);
        return found;
    });
    return written && found;
}

} // namespace registry
