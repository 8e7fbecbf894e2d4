// A key's values, found by name through a hash.
#include "platform/registry/ValueList.h"

namespace registry {

QString foldedName(QStringView name)
{
    QString folded;
    folded.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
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
    m_positions.insert(key, m_items.size());
    m_items.append({name, value});
}

bool ValueList::remove(QStringView name)
{
    const auto it = m_positions.constFind(foldedName(name));
    if (it == m_positions.cend())
        return false;
    const qsizetype removed = *it;
    m_positions.erase(it);
    m_items.removeAt(removed);
    for (qsizetype &position : m_positions) {
        if (position > removed)
            --position;
    }
    return true;
}

} // namespace registry
