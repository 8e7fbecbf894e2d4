// A key's values, found by name through a hash.
#include "platform/registry/ValueList.h"

#include <vector>

namespace registry {

// Values sit in m_items in order, while m_positions maps each folded name to its index there. The
// two must change together: set() appends to both, and the removals renumber the positions behind
// each gap. A pointer from value() leads into m_items, so it holds only until the list changes.
QString foldedName(QStringView name)
{
    QString folded;
    folded.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        // A surrogate pair is folded as one code point, since its halves have no case of their
        // own; an unpaired half is folded alone.
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name[i], name[i + 1]);
            ++i;
        }
        const char32_t f = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(f)) {
            folded += QChar(QChar::highSurrogate(f));
            folded += QChar(QChar::lowSurrogate(f));
        } else {
            folded += QChar(static_cast<char16_t>(f));
        }
    }
    return folded;
}

const RegValue *ValueList::value(QStringView name) const
{
    const auto it = m_positions.constFind(foldedName(name));
    return it == m_positions.cend() ? nullptr : &m_items.at(*it).value;
}

void ValueList::set(const QString &name, const RegValue &value)
{
    const QString key = foldedName(name);
    const auto it = m_positions.constFind(key);
    if (it != m_positions.cend()) {
        m_items[*it].value = value;
        return;
    }
    // The size before the append is the new item's index, so this must come first.
    m_positions.insert(key, m_items.size());
    m_items.append({name, value});
}

bool ValueList::remove(QStringView name)
{
    const auto it = m_positions.constFind(foldedName(name));
    if (it == m_positions.cend())
        return false;
    // Copied out because erase() invalidates the iterator.
    const qsizetype removed = *it;
    m_positions.erase(it);
    m_items.removeAt(removed);
    // Removing position 1 of 0, 1, 2, 3 turns 2 and 3 into 1 and 2.
    for (qsizetype &position : m_positions) {
        if (position > removed)
            --position;
    }
    return true;
}

qsizetype ValueList::removeIf(const std::function<bool(const QString &name)> &remove)
{
    // Each value's new position; -1 for a value removed.
    std::vector<qsizetype> moved(size_t(m_items.size()), -1);
    QList<NamedValue> kept;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (!remove(m_items.at(i).name)) {
            moved[size_t(i)] = kept.size();
            kept.append(m_items.at(i));
        }
    }
    const qsizetype removed = m_items.size() - kept.size();
    if (removed == 0)
        return 0;
    m_items = std::move(kept);
    // With five values and the second and fourth removed, moved is 0, -1, 1, -1, 2: entries at -1
    // leave the hash, the others take their new index.
    for (auto it = m_positions.begin(); it != m_positions.end();) {
        if (moved[size_t(*it)] < 0) {
            it = m_positions.erase(it);
        } else {
            *it = moved[size_t(*it)];
            ++it;
        }
    }
    return removed;
}

} // namespace registry
