// A table of text keys (compared without regard to case) to values of any type; sorted
// by key at the first lookup after a change and searched by bisection.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <cstdint>

struct HashEntry
{
    QString Key;    // as added, case kept
    QVariant Value; // numbers, texts, empty, or object references
};

class clsHashTable
{
public:
    // Appends the pair without looking for an equal key.
    void Add(const QString &sIndex, const QVariant &vvalue);
    void Clear();
    int32_t Count() const { return static_cast<int32_t>(m_records.size()); }

    // A new table of (value as text, key) for each pair, in index order.
    clsHashTable CreateReverseHash() const;
    // Kept for the table's callers; has no effect.
    void dump() const {}

    // Index of a pair whose key equals sIndex without regard to case, or -1. Sorts the
    // table first, so indices taken before a change are stale after it.
    int32_t findValue(const QString &sIndex);

    // Key and value at index (current order); out of range leaves both unchanged.
    void GetItem(int32_t index, QString &sIndex, QVariant &vvalue) const;
    // The value of key s; an empty text when the key is absent.
    QVariant GetValue(const QString &s);
    // The value at index n (current order); vb::Error 9 for an index outside the table.
    QVariant getValueByIndex(int32_t n) const;
    void setValueByIndex(int32_t n, const QVariant &v);

    // The value of the key; an absent key is ADDED with an empty value.
    QVariant Item(const QString &strIndex);
    // Sets the value of the key, adding the pair when the key is absent.
    void setItem(const QString &strIndex, const QVariant &value);
    // Sets the value of an existing key and marks the table for ordering again; an absent
    // key is ignored.
    void SetValue(const QString &sIndex, const QVariant &vvalue);

private:
    void checkIndex(int32_t n) const;

    QList<HashEntry> m_records;
    bool m_sorted = false;
};
