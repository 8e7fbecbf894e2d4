// One key of the hive in memory.
#include "platform/registry/HiveKey.h"

#include <QSet>

#include <utility>

namespace registry {

// Keeps a tree of keys in which m_subKeys owns the sub-keys in order and m_slots finds them by
// folded name. Lookups, find(), make() and walk() step down it one name at a time. Removing or
// renaming empties a slot instead of shifting the rest, so the two members and m_emptySlots must
// change together, and compact() later rebuilds them. What a removal takes that the caller does
// not claim is recorded on the key the call was made on, not on the parent of the removed key.
HiveKey::HiveKey(const QString &name) : m_name(name) {}

HiveKey::HiveKey(const HiveKey &other)
    : m_name(other.m_name)
    , m_values(other.m_values)
    , m_keptLines(other.m_keptLines)
    , m_keptSections(other.m_keptSections)
    , m_droppedSections(other.m_droppedSections)
    , m_inUtf16(other.m_inUtf16)
{
    // Pairs of a source key and its copy whose sub-keys are still to be made. The pointers stay
    // valid while m_subKeys grows, because the vector holds owners and not the keys themselves.
    std::vector<std::pair<const HiveKey *, HiveKey *>> pending{{&other, this}};
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        for (const std::unique_ptr<HiveKey> &sub : from->m_subKeys) {
            if (!sub)
                continue;
            // Empty slots are skipped and add() fills the index, so the copy starts without gaps
            // and m_emptySlots rightly stays 0.
            HiveKey *copy = to->add(sub->m_name);
            copy->m_values = sub->m_values;
            copy->m_keptLines = sub->m_keptLines;
            copy->m_keptSections = sub->m_keptSections;
            copy->m_droppedSections = sub->m_droppedSections;
            pending.emplace_back(sub.get(), copy);
        }
    }
}

HiveKey &HiveKey::operator=(const HiveKey &other)
{
    // The copy is complete before the old sub-keys are freed, so other may even be a key below
    // this one.
    if (this != &other)
        *this = HiveKey(other);
    return *this;
}

HiveKey::~HiveKey()
{
    // Each key hands its sub-keys to this list before it is destroyed, so its own destructor finds
    // only null pointers and the call depth does not grow with the tree.
    std::vector<std::unique_ptr<HiveKey>> pending = std::move(m_subKeys);
    while (!pending.empty()) {
        const std::unique_ptr<HiveKey> key = std::move(pending.back());
        pending.pop_back();
        if (!key)
            continue;
        for (std::unique_ptr<HiveKey> &sub : key->m_subKeys)
            pending.push_back(std::move(sub));
    }
}

// The caller must know that no sub-key has this name: a second insert would redirect the index
// entry and leave the earlier key unreachable by name.
HiveKey *HiveKey::add(const QString &name)
{
    m_slots.insert(foldedName(name), m_subKeys.size());
    return m_subKeys.emplace_back(std::make_unique<HiveKey>(name)).get();
}

void HiveKey::compact()
{
    // Rebuilds only when more than half of the slots are empty: of 8 slots, 4 empty ones stay, 5
    // are cleared out. Slot numbers change here, so none may be held across the call.
    if (m_emptySlots * 2 <= m_subKeys.size())
        return;
    std::erase(m_subKeys, nullptr);
    m_emptySlots = 0;
    m_slots.clear();
    for (size_t slot = 0; slot < m_subKeys.size(); ++slot)
        m_slots.insert(foldedName(m_subKeys[slot]->m_name), slot);
}

std::vector<const HiveKey *> HiveKey::subKeys() const
{
    std::vector<const HiveKey *> keys;
    keys.reserve(m_subKeys.size() - m_emptySlots);
    for (const std::unique_ptr<HiveKey> &sub : m_subKeys) {
        if (sub)
            keys.push_back(sub.get());
    }
    return keys;
}

const HiveKey *HiveKey::subKey(QStringView name) const
{
    const auto it = m_slots.constFind(foldedName(name));
    return it == m_slots.cend() ? nullptr : m_subKeys[*it].get();
}

HiveKey *HiveKey::subKey(QStringView name)
{
    return const_cast<HiveKey *>(std::as_const(*this).subKey(name));
}

// An empty path gives this key itself.
const HiveKey *HiveKey::find(const QStringList &path) const
{
    const HiveKey *key = this;
    for (const QString &name : path) {
        key = key->subKey(name);
        if (!key)
            return nullptr;
    }
    return key;
}

HiveKey *HiveKey::find(const QStringList &path)
{
    return const_cast<HiveKey *>(std::as_const(*this).find(path));
}

HiveKey &HiveKey::make(const QStringList &path)
{
    HiveKey *key = this;
    for (const QString &name : path) {
        HiveKey *next = key->subKey(name);
        key = next ? next : key->add(name);
    }
    return *key;
}

// On failure, written still holds the names of the keys that were found before the missing one.
HiveKey *HiveKey::walk(const QStringList &path, QStringList &written)
{
    HiveKey *key = this;
    for (const QString &name : path) {
        key = key->subKey(name);
        if (!key)
            return nullptr;
        written.append(key->m_name);
    }
    return key;
}

bool HiveKey::remove(const QStringList &path, const OwnValue &ownValue)
{
    if (path.isEmpty())
        return false;
    // The path as the keys' names are written, for the sections of what is dropped.
    QStringList removedPath;
    HiveKey *parent = walk(path.first(path.size() - 1), removedPath);
    if (!parent)
        return false;
    const auto it = parent->m_slots.constFind(foldedName(path.last()));
    if (it == parent->m_slots.cend())
        return false;
    // The slot number is read through the iterator before erase() makes it invalid.
    std::unique_ptr<HiveKey> removed = std::move(parent->m_subKeys[*it]);
    parent->m_slots.erase(it);
    ++parent->m_emptySlots;
    removedPath.append(removed->m_name);
    std::vector<std::pair<const HiveKey *, QStringList>> pending{{removed.get(), removedPath}};
    while (!pending.empty()) {
        const auto [key, keyPath] = std::move(pending.back());
        pending.pop_back();
        // These lines belong to the file around the key, so they outlive it with the parent.
        parent->m_keptSections += key->m_keptSections;
        DroppedSection dropped{keyPath, {}, key->m_keptLines};
        for (const NamedValue &v : key->values()) {
            // sliced() cuts off the removed key's own path: when A\B is removed, a value in A\B\C
            // is asked about with the path C, one in A\B itself with an empty path.
            if (ownValue && !ownValue(keyPath.sliced(path.size()), v.name))
                dropped.values.append(v);
        }
        if (!dropped.values.isEmpty() || !dropped.lines.isEmpty())
            m_droppedSections.push_back(std::move(dropped));
        // Pushed in reverse, so that the first sub-key is popped first and the sections come out
        // in the order of the tree, each key before those below it.
        const std::vector<const HiveKey *> subs = key->subKeys();
        for (auto sub = subs.rbegin(); sub != subs.rend(); ++sub)
            pending.emplace_back(*sub, QStringList(keyPath) << (*sub)->m_name);
    }
    parent->compact();
    return true;
}

qsizetype HiveKey::removeValues(const QStringList &path, const ValueTest &remove, const ValueTest &ownValue)
{
    QStringList written;
    HiveKey *key = walk(path, written);
    if (!key)
        return 0;
    // Folded names of the accepted values. The test needs the whole value, while removeIf() below
    // passes only names, so the choice is made here and carried over by name.
    QSet<QString> removed;
    DroppedSection dropped{written, {}, {}};
    for (const NamedValue &v : key->values()) {
        if (!remove(v))
            continue;
        removed.insert(foldedName(v.name));
        if (ownValue && !ownValue(v))
            dropped.values.append(v);
    }
    if (!dropped.values.isEmpty())
        m_droppedSections.push_back(std::move(dropped));
    if (removed.isEmpty())
        return 0;
    return key->m_values.removeIf([&removed](const QString &name) { return removed.contains(foldedName(name)); });
}

bool HiveKey::renameSubKeys(const QList<std::pair<QString, QString>> &renames)
{
    // Everything is checked before anything moves, so a refusal leaves the key untouched.
    QSet<QString> from;
    QSet<QString> to;
    for (const auto &[oldName, newName] : renames) {
        const QString folded = foldedName(oldName);
        if (!m_slots.contains(folded) || from.contains(folded) || to.contains(foldedName(newName)))
            return false;
        from.insert(folded);
        to.insert(foldedName(newName));
    }
    // Needs the complete from set: a target that is itself being renamed away is free. So a to b
    // together with b to a passes, as does a change of case alone.
    for (const QString &name : to) {
        if (m_slots.contains(name) && !from.contains(name))
            return false;
    }
    // All keys are taken out before the first goes back in; otherwise a swap would overwrite the
    // index entry of a key not yet moved.
    std::vector<std::unique_ptr<HiveKey>> taken;
    for (const auto &[oldName, newName] : renames) {
        const auto it = m_slots.constFind(foldedName(oldName));
        taken.push_back(std::move(m_subKeys[*it]));
        m_slots.erase(it);
        ++m_emptySlots;
    }
    for (qsizetype i = 0; i < renames.size(); ++i) {
        std::unique_ptr<HiveKey> &key = taken[size_t(i)];
        key->m_name = renames[i].second;
        m_slots.insert(foldedName(key->m_name), m_subKeys.size());
        m_subKeys.push_back(std::move(key));
    }
    compact();
    return true;
}

std::optional<QStringList> splitKeyPath(const QString &path)
{
    // Splitting an empty string would give one empty name, which the loop below refuses.
    if (path.isEmpty())
        return QStringList();
    const QStringList names = path.split(u'\\');
    if (names.size() > kMaxKeyDepth)
        return std::nullopt;
    for (const QString &name : names) {
        // Doubled, leading and trailing backslashes give an empty name and are refused here.
        if (name.isEmpty() || !isValidValueName(name))
            return std::nullopt;
    }
    return names;
}

} // namespace registry
