// The string list with private data: most-recent-first insertion, lookup and sorting.
#include "core/clsStringArray.h"

#include "core/mdTips.h"
#include "platform/vb/Runtime.h"

namespace {

// The locale's text order without regard to case.
int compareTexts(const QString &a, const QString &b)
{
    // Lower-casing both sides drops case before the locale collation; FindItem relies on 0 meaning
    // equal, Sort on the sign.
    return QString::localeAwareCompare(a.toLower(), b.toLower());
}

} // namespace

int32_t clsStringArray::Add(const QString &s, bool bSimple, const QString &strPrivate)
{
    if (bSimple) {
        m_items.append(s);
        m_privateData.append(strPrivate);
        return Count();
    }
    // The lookup has to come before the prepend: afterwards the new entry at index 0 would match
    // itself. Only the first match goes, so further duplicates left by simple adds stay.
    const int32_t found = FindItem(s, 0);
    if (found >= 0) {
        // Both lists lose the same index; text and private data belong together only by position.
        m_items.removeAt(found);
        m_privateData.removeAt(found);
    }
    m_items.prepend(s);
    m_privateData.prepend(strPrivate);
    return Count();
}

void clsStringArray::Clear()
{
    m_items.clear();
    m_privateData.clear();
}

int32_t clsStringArray::FindItem(const QString &strItem, int32_t eType) const
{
    if (eType != 0 && eType != 1)
        return -1;
    const QStringList &texts = eType == 0 ? m_items : m_privateData;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (compareTexts(texts.at(i), strItem) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

QString clsStringArray::Item(int32_t index) const
{
    checkIndex(index);
    return m_items.at(index);
}

void clsStringArray::setItem(int32_t index, const QString &s)
{
    checkIndex(index);
    // No duplicate check here: replacing a text can make two entries equal, and FindItem then
    // reports the lower index.
    m_items[index] = s;
}

QString clsStringArray::PrivateData(int32_t index) const
{
    checkIndex(index);
    return m_privateData.at(index);
}

void clsStringArray::setPrivateData(int32_t index, const QString &s)
{
    checkIndex(index);
    m_privateData[index] = s;
}

void clsStringArray::Remove(int32_t index)
{
    if (m_items.isEmpty())
        return;
    // With 3 entries, Remove(-1) and Remove(7) both take index 2; the empty list has returned
    // already, so i is valid.
    const qsizetype i = (index < 0 || index >= Count()) ? m_items.size() - 1 : index;
    m_items.removeAt(i);
    m_privateData.removeAt(i);
}

void clsStringArray::Sort(int32_t nMode)
{
    // Selection sort: the first best entry from the left wins ties.
    const int sign = nMode == 0 ? 1 : -1;
    for (qsizetype p = 0; p + 1 < m_items.size(); ++p) {
        qsizetype best = p;
        for (qsizetype i = p + 1; i < m_items.size(); ++i) {
            if (sign * compareTexts(m_items.at(i), m_items.at(best)) < 0)
                best = i;
        }
        if (best != p) {
            // Swapping does not keep equal texts in order: "b", "B", "a" sorted ascending becomes
            // "a", "B", "b".
            mdTips::SwapItems(m_items, p, best);
            mdTips::SwapItems(m_privateData, p, best);
        }
    }
}

void clsStringArray::checkIndex(int32_t index) const
{
    if (index < 0 || index >= Count())
        vb::RaiseSubscriptOutOfRange();
}
