// One key of the hive in memory: its values and sub-keys, found by name without regard
// to case, each kept in the case and the order in which it was first written.
#pragma once

#include "platform/registry/RegValue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace registry {

class HiveKey
{
public:
    explicit HiveKey(const QString &name = QString());

    const QString &name() const { return m_name; }

    const QList<NamedValue> &values() const { return m_values; }
    const RegValue *value(QStringView name) const;
    // Replaces a value of that name in place (keeping its case and position) or appends.
    void setValue(const QString &name, const RegValue &value);
    bool removeValue(QStringView name);

    const std::vector<HiveKey> &subKeys() const { return m_subKeys; }
    const HiveKey *subKey(QStringView name) const;
    HiveKey *subKey(QStringView name);

    // The key at path below this one (each name one level); nullptr when missing.
    const HiveKey *find(const QStringList &path) const;
    HiveKey *find(const QStringList &path);
    // The key at path, made with any missing keys on the way.
    HiveKey &make(const QStringList &path);
    // Removes the key at path with everything below it; false when missing.
    bool remove(const QStringList &path);

private:
    QString m_name;
    QList<NamedValue> m_values;
    std::vector<HiveKey> m_subKeys;
};

// "Software\Vendor\Product" as key names; the empty path is the key itself (an empty
// list). nullopt when a name is empty or holds a line break or NUL.
std::optional<QStringList> splitKeyPath(const QString &path);

} // namespace registry
