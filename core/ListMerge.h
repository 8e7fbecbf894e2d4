// The three-way merge of a list kept in the settings (series styles, page labels): what this
// instance changed since it last read or wrote the list, applied to the list the hive holds
// now, which another instance may have changed meanwhile.
#pragma once

#include <QList>

#include <functional>
#include <vector>

namespace listMerge {

// Middles larger than this many cells are aligned by position (see origins).
constexpr qsizetype kMaxTableCells = qsizetype(1) << 20;

// Where each entry of side comes from in base: the index of the base entry it keeps or
// changes, or -1 for an entry side added. Base and side are aligned by a longest common
// subsequence of equal entries, after their common head and tail; a middle whose table
// would exceed kMaxTableCells is aligned by position instead, so the work stays linear
// beyond that bound. In each gap between aligned entries the base entries side dropped
// and the entries it inserted pair up in order as changes; the rest are removals and
// additions.
std::vector<qsizetype> origins(qsizetype baseSize, qsizetype sideSize,
                               const std::function<bool(qsizetype base, qsizetype side)> &equal);

// base: the list as this instance last read or wrote it; mine: the list it holds now;
// theirs: the list the hive holds now. The merged list follows theirs: an entry theirs kept
// takes mine's change or removal of it; an entry theirs changed stays as theirs has it,
// unless mine changed it too (this save is the later one) or removed it; an entry theirs
// removed is not made again, also when mine changed it; theirs' additions stay. Mine's
// additions follow all of that, in mine's order.
template<class T>
QList<T> merge(const QList<T> &base, const QList<T> &mine, const QList<T> &theirs)
{
    const auto originsOf = [&base](const QList<T> &side) {
        return origins(base.size(), side.size(), [&](qsizetype b, qsizetype s) { return base[b] == side[s]; });
    };
    const std::vector<qsizetype> mineFrom = originsOf(mine);
    const std::vector<qsizetype> theirsFrom = originsOf(theirs);
    // Mine's entry of each base entry; -1 where mine removed it.
    std::vector<qsizetype> mineOf(size_t(base.size()), -1);
    for (qsizetype j = 0; j < mine.size(); ++j) {
        if (mineFrom[size_t(j)] >= 0)
            mineOf[size_t(mineFrom[size_t(j)])] = j;
    }
    QList<T> merged;
    for (qsizetype k = 0; k < theirs.size(); ++k) {
        const qsizetype b = theirsFrom[size_t(k)];
        if (b < 0) {
            merged.append(theirs[k]);
        } else if (const qsizetype j = mineOf[size_t(b)]; j >= 0) {
            merged.append(mine[j] == base[b] ? theirs[k] : mine[j]);
        }
    }
    for (qsizetype j = 0; j < mine.size(); ++j) {
        if (mineFrom[size_t(j)] < 0)
            merged.append(mine[j]);
    }
    return merged;
}

} // namespace listMerge
