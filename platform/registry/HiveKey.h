// One key of the hive in memory: its values and sub-keys, found by name without regard
// to case, each kept in the case and the order in which it was first written, and the
// lines of the hive file around it that the reader did not take in, kept to be written
// back as they were.
#pragma once

#include "platform/registry/ValueList.h"

#include <QByteArrayList>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace registry {

// The deepest key path below the root: 512 names, as in the Windows registry. Longer
// paths are refused, so that no walk over the tree goes deep.
constexpr qsizetype kMaxKeyDepth = 512;

// What a removal took out of the hive that the program does not hold for itself: the path
// of one removed key, or of a key that values were removed from, below the key the removal
// ran on, with the values and the kept lines that went.
struct DroppedSection
{
    QStringList path;
    QList<NamedValue> values;
    QByteArrayList lines;
};

class HiveKey
{
public:
    explicit HiveKey(const QString &name = QString());
    // Copying and destroying go level by level, never recursively.
    HiveKey(const HiveKey &other);
    HiveKey &operator=(const HiveKey &other);
    HiveKey(HiveKey &&) noexcept = default;
    HiveKey &operator=(HiveKey &&) noexcept = default;
    ~HiveKey();

    const QString &name() const { return m_name; }

    const ValueList &valueList() const { return m_values; }
    const QList<NamedValue> &values() const { return m_values.items(); }
    const RegValue *value(QStringView name) const { return m_values.value(name); }
    // Replaces a value of that name in place (keeping its case and position) or appends.
    void setValue(const QString &name, const RegValue &value) { m_values.set(name, value); }
    bool removeValue(QStringView name) { return m_values.remove(name); }

    // The sub-keys in the order first made.
    std::vector<const HiveKey *> subKeys() const;
    const HiveKey *subKey(QStringView name) const;
    HiveKey *subKey(QStringView name);

    // The key at path below this one (each name one level); nullptr when missing.
    const HiveKey *find(const QStringList &path) const;
    HiveKey *find(const QStringList &path);
    // The key at path, made with any missing keys on the way.
    HiveKey &make(const QStringList &path);
    // Whether a value of a key that remove() takes away is the program's own, which goes
    // with the key: below is the key's path below the removed key (empty for that key).
    using OwnValue = std::function<bool(const QStringList &below, const QString &name)>;
    // Removes the key at path with everything below it; false when missing. The kept
    // sections of the removed keys move to the parent's. Their kept lines, and their values
    // that ownValue does not claim (without it every value is the program's), go to
    // droppedSections().
    bool remove(const QStringList &path, const OwnValue &ownValue = {});
    // Whether a value is accepted (to be removed, or as the program's own).
    using ValueTest = std::function<bool(const NamedValue &value)>;
    // Removes from the key at path every value that remove accepts, in one pass; those that
    // ownValue does not claim (without it every value is the program's) go to
    // droppedSections() first, as with remove(). Answers how many went; 0 when the key is
    // missing.
    qsizetype removeValues(const QStringList &path, const ValueTest &remove, const ValueTest &ownValue = {});
    // Renames sub-keys of this key at once, each (from, to) with everything in and below it,
    // after the other sub-keys. False, changing nothing, when a from is missing or named
    // twice, or a to is named twice or taken by a sub-key that keeps its name.
    bool renameSubKeys(const QList<std::pair<QString, QString>> &renames);
    // What remove() and removeValues() took away below this key that was not the program's,
    // key by key, to be copied aside before the hive is written without it.
    const std::vector<DroppedSection> &droppedSections() const { return m_droppedSections; }

    // Lines inside this key's section that the reader did not take in (comments, deleted
    // values, values it cannot read), each as it stood in the file.
    const QByteArrayList &keptLines() const { return m_keptLines; }
    void keepLine(const QByteArray &line) { m_keptLines.append(line); }
    // Lines after this key's section that the reader did not take in: sections of other
    // roots, deleted or too deep keys, with their lines, as they stood in the file.
    const QByteArrayList &keptSections() const { return m_keptSections; }
    void keepSectionLine(const QByteArray &line) { m_keptSections.append(line); }

    // Whether the hive file this root was read from is UTF-16LE text, to be written so.
    bool inUtf16() const { return m_inUtf16; }
    void setInUtf16(bool utf16) { m_inUtf16 = utf16; }

private:
    HiveKey *add(const QString &name);
    // The key at path, with the names of the keys on the way as they are written; nullptr
    // when missing.
    HiveKey *walk(const QStringList &path, QStringList &written);
    // Drops the slots of removed sub-keys once they are as many as the others.
    void compact();

    QString m_name;
    ValueList m_values;
    std::vector<std::unique_ptr<HiveKey>> m_subKeys; // a removed sub-key leaves its slot empty
    QHash<QString, size_t> m_slots;                  // folded name -> slot in m_subKeys
    size_t m_emptySlots = 0;
    QByteArrayList m_keptLines;
    QByteArrayList m_keptSections;
    std::vector<DroppedSection> m_droppedSections;
    bool m_inUtf16 = false;
};

// "Software\Vendor\Product" as key names; the empty path is the key itself (an empty
// list). nullopt when a name is empty or holds a line break or NUL, or when the path is
// deeper than kMaxKeyDepth.
std::optional<QStringList> splitKeyPath(const QString &path);

} // namespace registry
