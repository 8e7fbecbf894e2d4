// An ordered list of texts, each with a private-data text beside it: the recent-file
// list (most recent first) and the placeholder tables of text macros.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

class clsStringArray
{
public:
    // bSimple: appends (s, strPrivate). Otherwise puts (s, strPrivate) at index 0 and
    // drops the first entry equal to s without regard to case, so an entry moves to the
    // front instead of occurring twice. Returns the new count.
    int32_t Add(const QString &s, bool bSimple = false, const QString &strPrivate = QString());
    // Kept for the list's callers; has no effect.
    void Check() const {}
    void Clear();
    int32_t Count() const { return static_cast<int32_t>(m_items.size()); }

    // First index whose text (eType 0) or private data (eType 1) equals strItem without
    // regard to case; -1 when none matches or for another eType.
    int32_t FindItem(const QString &strItem, int32_t eType) const;

    // Entry accessors; vb::Error 9 for an index outside 0 to Count() - 1.
    QString Item(int32_t index) const;
    void setItem(int32_t index, const QString &s);
    QString PrivateData(int32_t index) const;
    void setPrivateData(int32_t index, const QString &s);

    // Removes one entry; an index below 0 or at or beyond Count() removes the last one.
    void Remove(int32_t index);

    // Orders the entries by text without regard to case, each private data moving with
    // its text: nMode 0 ascending, any other value descending.
    void Sort(int32_t nMode = 0);

private:
    void checkIndex(int32_t index) const;

    QStringList m_items;
    QStringList m_privateData;
};
