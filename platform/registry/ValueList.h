// A key's values: found by name without regard to case through a hash, kept in the case
// and the order in which each was first set.
#pragma once

#include "platform/registry/RegValue.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace registry {

// The form of a name in which names that differ only in letter case are equal (each
// character case-folded, as a case-insensitive comparison of QString folds it).
QString foldedName(QStringView name);

class ValueList
{
public:
    const QList<NamedValue> &items() const { return m_items; }
    // The value of that name; nullptr when there is none.
    const RegValue *value(QStringView name) const;
    // Replaces the value of that name in place (keeping its case and position) or appends.
    void set(const QString &name, const RegValue &value);
    // False when there is no value of that name.
    bool remove(QStringView name);
    // Removes every value whose name remove accepts, in one pass; answers how many.
    qsizetype removeIf(const std::function<bool(const QString &name)> &remove);

private:
    QList<NamedValue> m_items;
    QHash<QString, qsizetype> m_positions; // folded name -> position in m_items
};

} // namespace registry
