// The three-way merges of lists kept in the settings: what this instance changed since it
// last read or wrote a list (base → mine), applied to the list the hive holds now
// (theirs), which another instance may have changed meanwhile. A hive that still holds
// base gives back mine exactly; an instance that changed nothing gives back theirs.
#pragma once

#include <QList>

#include <algorithm>
#include <functional>
#include <vector>

namespace listMerge {

// Middles larger than this many cells are aligned by position (see origins).
constexpr qsizetype kMaxTableCells = qsizetype(1) << 20;

// Where each entry of side comes from in base: the index of the base entry it keeps or
// changes, or -1 for an entry side added; the indices rise along side. Base and side are
// aligned by a longest common subsequence of equal entries, after their common head and
// tail; a middle whose table would exceed kMaxTableCells is aligned by position instead,
// so the work stays linear beyond that bound. In each gap between aligned entries the base
// entries side dropped and the entries it inserted pair up in order as changes; the rest
// are removals and additions. guessed, when given, receives for each entry of side whether
// it was paired so in a gap of more dropped than inserted entries or the reverse, where
// which entry became which is a guess.
std::vector<qsizetype> origins(qsizetype baseSize, qsizetype sideSize,
                               const std::function<bool(qsizetype base, qsizetype side)> &equal,
                               std::vector<bool> *guessed = nullptr);

// Lists whose entries are slots: entry N belongs to item N (series styles), and no entry
// ever moves to another slot. Slot by slot, a slot past a list's end being absent (a value
// of its own): unchanged here (mine = base) → theirs; changed here only → mine; changed by
// both → mine, except that a removal never beats a change (mine absent → theirs). A slot
// left absent while a later slot stays keeps base's value, which the side that did not
// change it holds, so item numbers never shift; absent slots at the end go. The same
// addition made by both is thus one slot.
template<class T>
QList<T> mergeBySlot(const QList<T> &base, const QList<T> &mine, const QList<T> &theirs)
{
    const auto has = [](const QList<T> &list, qsizetype i) { return i < list.size(); };
    const auto same = [&has](const QList<T> &a, const QList<T> &b, qsizetype i) {
        return has(a, i) ? has(b, i) && a[i] == b[i] : !has(b, i);
    };
    const qsizetype count = std::max({base.size(), mine.size(), theirs.size()});
    QList<T> merged;
    merged.reserve(count);
    qsizetype kept = 0; // the merged slots up to the last one present
    for (qsizetype i = 0; i < count; ++i) {
        const bool takeTheirs = same(mine, base, i) || (!same(theirs, base, i) && !has(mine, i));
        const QList<T> &side = takeTheirs ? theirs : mine;
        // A slot the rule leaves absent is one base holds: where base has none, a side
        // holding one changed it and stands.
        merged.append(has(side, i) ? side[i] : base[i]);
        if (has(side, i))
            kept = merged.size();
    }
    merged.resize(kept);
    return merged;
}

// Lists whose entries have no identity but their place (page labels), merged as text lines
// are: each base entry takes what the two sides made of it (kept, changed or removed) —
// a change stands over a keep or a removal, a removal over a keep, and where both changed
// one entry mine's change stands; entries a side inserted stay where it inserted them,
// theirs' before mine's at one place, and an entry both inserted at one place is stored
// once (each of theirs' cancels one equal entry of mine's run there; runs whose pairs pass
// kMaxTableCells are kept whole, so the work stays bounded). fromTheirs, when given,
// receives for each merged entry the index of the entry of theirs that it is or changes,
// or -1 for one that theirs does not hold (mine's insertion, a change of an entry theirs
// removed) and for a change whose pairing with its base entry was a guess (see origins).
template<class T>
QList<T> mergeAsLines(const QList<T> &base, const QList<T> &mine, const QList<T> &theirs,
                      std::vector<qsizetype> *fromTheirs = nullptr)
{
    // One side against base: the side's entry of each base entry (-1 where it removed it)
    // and, at each place before a base entry (or the end), the entries it inserted there.
    struct Side
    {
        std::vector<qsizetype> of;
        std::vector<std::vector<qsizetype>> inserted;
        std::vector<bool> guessed; // of each entry of the side
    };
    const auto sideOf = [&base](const QList<T> &list) {
        Side side{std::vector<qsizetype>(size_t(base.size()), -1),
                  std::vector<std::vector<qsizetype>>(size_t(base.size() + 1)), {}};
        const std::vector<qsizetype> from = origins(
            base.size(), list.size(), [&](qsizetype b, qsizetype s) { return base[b] == list[s]; }, &side.guessed);
        std::vector<qsizetype> pending;
        for (qsizetype s = 0; s < list.size(); ++s) {
            if (from[size_t(s)] < 0) {
                pending.push_back(s);
                continue;
            }
            side.of[size_t(from[size_t(s)])] = s;
            side.inserted[size_t(from[size_t(s)])] = std::move(pending);
            pending.clear();
        }
        side.inserted[size_t(base.size())] = std::move(pending);
        return side;
    };
    const Side here = sideOf(mine);
    const Side there = sideOf(theirs);

    QList<T> merged;
    std::vector<qsizetype> from;
    const auto add = [&](const T &entry, qsizetype ofTheirs) {
        merged.append(entry);
        from.push_back(ofTheirs);
    };
    for (qsizetype b = 0; b <= base.size(); ++b) {
        const std::vector<qsizetype> &theirsInserted = there.inserted[size_t(b)];
        const std::vector<qsizetype> &mineInserted = here.inserted[size_t(b)];
        // Mine's entries inserted here that theirs inserted too: each of theirs' cancels one.
        std::vector<bool> alsoTheirs(mineInserted.size(), false);
        const bool matched = !mineInserted.empty()
                             && theirsInserted.size() <= size_t(kMaxTableCells) / mineInserted.size();
        for (const qsizetype t : theirsInserted) {
            add(theirs[t], t);
            for (size_t i = 0; matched && i < mineInserted.size(); ++i) {
                if (!alsoTheirs[i] && mine[mineInserted[i]] == theirs[t]) {
                    alsoTheirs[i] = true;
                    break;
                }
            }
        }
        for (size_t i = 0; i < mineInserted.size(); ++i) {
            if (!alsoTheirs[i])
                add(mine[mineInserted[i]], -1);
        }
        if (b == base.size())
            break;
        const qsizetype m = here.of[size_t(b)];
        const qsizetype t = there.of[size_t(b)];
        const bool changedHere = m >= 0 && mine[m] != base[b];
        const bool changedThere = t >= 0 && theirs[t] != base[b];
        if (changedHere)
            add(mine[m], t >= 0 && !here.guessed[size_t(m)] && !there.guessed[size_t(t)] ? t : -1);
        else if (changedThere)
            add(theirs[t], t);
        else if (m >= 0 && t >= 0)
            add(base[b], t);
    }
    if (fromTheirs)
        *fromTheirs = std::move(from);
    return merged;
}

} // namespace listMerge
