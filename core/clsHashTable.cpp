// The key-value table: pairs kept in one list, ordered lazily for bisection.
#include "core/clsHashTable.h"

#include "platform/vb/Runtime.h"

#include <algorithm>

namespace {

// The locale's text order without regard to case.
int compareKeys(const QString &a, const QString &b)
{
    // The sort and the search in findValue both rely on this one order; if they differed,
    // bisection would miss keys that are present.
    return QString::localeAwareCompare(a.toLower(), b.toLower());
}

} // namespace

void clsHashTable::Add(const QString &sIndex, const QVariant &vvalue)
{
    m_records.append(HashEntry{sIndex, vvalue});
    m_sorted = false;
}

void clsHashTable::Clear()
{
    // m_sorted can stay as it is: an empty list needs no order, and the next Add clears the flag.
    m_records.clear();
}

clsHashTable clsHashTable::CreateReverseHash() const
{
    clsHashTable reverse;
    // Pairs with equal values become pairs with equal keys in the new table, as Add does not look
    // for duplicates.
    for (const HashEntry &entry : m_records)
        reverse.Add(entry.Value.toString(), entry.Key);
    return reverse;
}

int32_t clsHashTable::findValue(const QString &sIndex)
{
    if (m_records.isEmpty())
        return -1;
    if (!m_sorted) {
        // std::sort is not stable, so pairs with equal keys may end up in any order among
        // themselves.
        std::sort(m_records.begin(), m_records.end(), [](const HashEntry &a, const HashEntry &b) {
            return compareKeys(a.Key, b.Key) < 0;
        });
        m_sorted = true;
    }
    const auto it = std::lower_bound(m_records.cbegin(), m_records.cend(), sIndex,
                                     [](const HashEntry &entry, const QString &key) {
                                         return compareKeys(entry.Key, key) < 0;
                                     });
    // lower_bound gives the first key not less than sIndex, which may be a greater one: looking
    // for "b" among "a" and "c" stops at "c", so equality is checked here.
    if (it == m_records.cend() || compareKeys(it->Key, sIndex) != 0)
        return -1;
    return static_cast<int32_t>(it - m_records.cbegin());
}

void clsHashTable::GetItem(int32_t index, QString &sIndex, QVariant &vvalue) const
{
    if (index < 0 || index >= Count())
        return;
    sIndex = m_records.at(index).Key;
    vvalue = m_records.at(index).Value;
}

QVariant clsHashTable::GetValue(const QString &s)
{
    const int32_t i = findValue(s);
    return i < 0 ? QVariant(QString()) : m_records.at(i).Value;
}

QVariant clsHashTable::getValueByIndex(int32_t n) const
{
    checkIndex(n);
    return m_records.at(n).Value;
}

void clsHashTable::setValueByIndex(int32_t n, const QVariant &v)
{
    checkIndex(n);
    // Only the value changes, so the key order and m_sorted stay valid.
    m_records[n].Value = v;
}

QVariant clsHashTable::Item(const QString &strIndex)
{
    const int32_t i = findValue(strIndex);
    if (i >= 0)
        return m_records.at(i).Value;
    // The new pair goes to the end and clears m_sorted, so the next lookup may move it and others
    // to new indices.
    Add(strIndex, QVariant());
    return QVariant();
}

void clsHashTable::setItem(const QString &strIndex, const QVariant &value)
{
    const int32_t i = findValue(strIndex);
    if (i >= 0)
        m_records[i].Value = value;
    else
        Add(strIndex, value);
}

void clsHashTable::SetValue(const QString &sIndex, const QVariant &vvalue)
{
    const int32_t i = findValue(sIndex);
    if (i >= 0) {
        m_records[i].Value = vvalue;
        // The next findValue therefore sorts again, although no key has changed.
        m_sorted = false;
    }
}

void clsHashTable::checkIndex(int32_t n) const
{
    if (n < 0 || n >= Count())
        vb::RaiseSubscriptOutOfRange();
}
