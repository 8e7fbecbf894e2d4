// An open key of the hive: a view of the key as the file held it when opened, plus this
// key's own changes, which close() writes into the file.
#pragma once

#include "platform/registry/HiveKey.h"
#include "platform/registry/ValueList.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace registry {

class RegistryKey
{
public:
    enum class Mode { OpenExisting, Create };

    // Opens the key at path below HKEY_CURRENT_USER (names separated by "\", "" for the
    // root itself), reading the hive file afresh. With Create a missing key (and missing
    // keys on the way) is made; it reaches the file at close(). nullptr when the key is
    // missing (OpenExisting), the path holds an empty name or a line break, or the file
    // cannot be read.
    static std::unique_ptr<RegistryKey> open(const QString &path, Mode mode);

    const QString &path() const { return m_path; }
    // Sub-key names and values in the order they were first written.
    const QStringList &subKeyNames() const { return m_subKeyNames; }
    const QList<NamedValue> &values() const { return m_values.items(); }
    // The value of that name (any letter case); nullptr when there is none.
    const RegValue *value(QStringView name) const;

    // Sets a value; an existing one keeps its name's case and its position. A value equal
    // to the one the key holds is no change. False for a name with a line break or NUL.
    bool setValue(const QString &name, const RegValue &value);
    // False when there is no value of that name.
    bool deleteValue(const QString &name);

    // True while changes wait for close().
    bool isModified() const;

    // Writes this key's changes into the hive file under its lock (the file is re-read
    // first, so changes of other instances to other keys and values are kept), or inside a
    // WriteBatch into the batch's hive. True when written or when nothing was changed;
    // false when the file could not be written, and the changes then stay pending for
    // another try.
    bool close();

private:
    RegistryKey() = default;

    QString m_path;
    QStringList m_names;
    QStringList m_subKeyNames;
    ValueList m_values;
    bool m_created = false;
    // Set (a value) or delete (nullopt) in the order made.
    std::vector<std::pair<QString, std::optional<RegValue>>> m_changes;
};

// Deletes the key at path with its values and every key below it. Lines the program did
// not read there, and the values that ownValue does not claim as the program's (without
// it, every value is), are copied aside first (see updateHive). False when the key does
// not exist, the path is invalid or empty (the root), or the file could not be written.
bool deleteKey(const QString &path, const HiveKey::OwnValue &ownValue = {});

} // namespace registry
