// Aligning a list with the list it was made from.
#include "core/ListMerge.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>

namespace listMerge {

namespace {

using Equal = std::function<bool(qsizetype base, qsizetype side)>;
using Pairs = std::vector<std::pair<qsizetype, qsizetype>>;

// The aligned pairs (base index, side index) of a longest common subsequence of
// base[b0, b0 + m) and side[s0, s0 + n), in order, through a table of (m + 1) × (n + 1)
// lengths.
Pairs commonSubsequence(qsizetype b0, qsizetype m, qsizetype s0, qsizetype n, const Equal &equal)
{
    // length[i][j]: the longest common subsequence of base[b0 + i, ...) and side[s0 + j, ...).
    const qsizetype width = n + 1;
    // Row m and column n stand for an empty rest and stay 0; filling from the end backwards means
    // the cells read are already final.
    std::vector<int32_t> length(size_t((m + 1) * width), 0);
    const auto at = [&](qsizetype i, qsizetype j) -> int32_t & { return length[size_t(i * width + j)]; };
    for (qsizetype i = m - 1; i >= 0; --i) {
        for (qsizetype j = n - 1; j >= 0; --j)
            at(i, j) = equal(b0 + i, s0 + j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    }
    Pairs pairs;
    // Walks from the front, taking each equal pair and otherwise dropping the entry whose loss
    // leaves the longer rest; on a tie the base entry goes. Base A B against side B A ties at 1
    // and 1, drops base A and pairs the two B.
    for (qsizetype i = 0, j = 0; i < m && j < n;) {
        if (equal(b0 + i, s0 + j)) {
            pairs.emplace_back(b0 + i, s0 + j);
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    return pairs;
}

} // namespace

// Answers for each side entry the base entry it came from, -1 for an added one. The common head
// and tail are paired first, so the table covers only the middle. A base entry is used at most
// once, and the indices rise along the side.
std::vector<qsizetype> origins(qsizetype baseSize, qsizetype sideSize, const Equal &equal)
{
    std::vector<qsizetype> from(size_t(sideSize), -1);
    qsizetype head = 0;
    while (head < baseSize && head < sideSize && equal(head, head)) {
        from[size_t(head)] = head;
        ++head;
    }
    qsizetype tail = 0;
    // The bounds leave out the head, so no entry is paired twice: base A against side A A gives
    // head 1, tail 0 and origins 0, -1.
    while (tail < baseSize - head && tail < sideSize - head
           && equal(baseSize - 1 - tail, sideSize - 1 - tail)) {
        from[size_t(sideSize - 1 - tail)] = baseSize - 1 - tail;
        ++tail;
    }
    const qsizetype m = baseSize - head - tail;
    const qsizetype n = sideSize - head - tail;
    Pairs aligned;
    // Dividing instead of multiplying keeps the cell count from overflowing. Over the limit the
    // whole middle becomes one gap, paired by position.
    if (m > 0 && n > 0 && (m + 1) <= kMaxTableCells / (n + 1))
        aligned = commonSubsequence(head, m, head, n, equal);
    // The end of the middle closes its last gap.
    aligned.emplace_back(head + m, head + n);
    qsizetype b = head;
    qsizetype s = head;
    // Entries in a gap are paired by position until one side runs out. For base A B C D and side A
    // X D, X is paired with B, C stays unclaimed, and the origins are 0, 1, 3.
    for (const auto &[alignedBase, alignedSide] : aligned) {
        for (; b < alignedBase && s < alignedSide; ++b, ++s)
            from[size_t(s)] = b;
        // The closing pair lies just past the middle and must not overwrite an origin there.
        if (alignedSide < head + n)
            from[size_t(alignedSide)] = alignedBase;
        b = alignedBase + 1;
        s = alignedSide + 1;
    }
    return from;
}

Alignment align(qsizetype baseSize, qsizetype sideSize, const Equal &equal)
{
    Alignment side{std::vector<qsizetype>(size_t(baseSize), -1), std::vector<bool>(size_t(baseSize), false),
                   std::vector<bool>(size_t(baseSize), false), origins(baseSize, sideSize, equal),
                   std::vector<qsizetype>(size_t(sideSize), baseSize), std::vector<bool>(size_t(sideSize), false)};
    for (qsizetype s = 0; s < sideSize; ++s) {
        const qsizetype b = side.from[size_t(s)];
        if (b >= 0) {
            side.of[size_t(b)] = s;
            // Pairs made by position may differ, so equal decides which base entries were kept.
            side.kept[size_t(b)] = equal(b, s);
        }
    }
    // Each gap between entries kept, up to the end.
    qsizetype b0 = 0;
    qsizetype s0 = 0;
    for (qsizetype s = 0; s <= sideSize; ++s) {
        const qsizetype b = s < sideSize ? side.from[size_t(s)] : baseSize;
        if (s < sideSize && (b < 0 || !side.kept[size_t(b)]))
            continue;
        // One entry for one is a plain change, and a gap empty on one side a plain insertion or
        // removal; in a larger gap the pairing is a guess. In A B C D against A X D, the entries
        // B, C and X are marked.
        if (b > b0 && s > s0 && (b - b0 > 1 || s - s0 > 1)) {
            std::fill(side.baseGuessed.begin() + b0, side.baseGuessed.begin() + b, true);
            std::fill(side.guessed.begin() + s0, side.guessed.begin() + s, true);
        }
        b0 = b + 1;
        s0 = s + 1;
    }
    // An entry without an origin takes the place of the next one that has one, or baseSize at the
    // end: origins 0, -1, 1 give places 0, 1, 1.
    for (qsizetype s = sideSize - 1, next = baseSize; s >= 0; --s) {
        if (side.from[size_t(s)] >= 0)
            next = side.from[size_t(s)];
        side.place[size_t(s)] = next;
    }
    return side;
}

std::pair<std::vector<bool>, std::vector<bool>> storedOfRun(const Alignment &mine, const Alignment &theirs,
                                                            Run base, Run mineRun, Run theirsRun)
{
    // Numbers the units of a side's run from first on: the unit of each of its entries and
    // of each base entry it dropped but for a removal (-1 for none); answers the next number.
    const auto units = [&base](const Alignment &side, Run run, qsizetype first, std::vector<qsizetype> &ofEntry,
                               std::vector<qsizetype> &ofBase) {
        ofEntry.assign(size_t(run.size()), -1);
        qsizetype next = first;
        for (qsizetype s = run.begin; s < run.end; ++s) {
            const qsizetype b = side.from[size_t(s)];
            if (b >= 0 && side.kept[size_t(b)])
                continue;
            // A kept entry, which is never guessed, parts two gaps, so neighbouring guessed
            // entries belong to one gap and share a unit.
            const bool sameGuess = s > run.begin && side.guessed[size_t(s)] && side.guessed[size_t(s - 1)];
            ofEntry[size_t(s - run.begin)] = sameGuess ? next - 1 : next++;
        }
        // A guess pairs its first base entries with entries: those after take their unit.
        ofBase.assign(size_t(base.size()), -1);
        qsizetype last = -1;
        for (qsizetype b = base.begin; b < base.end; ++b) {
            const qsizetype s = side.of[size_t(b)];
            // The index is relative to the run, so the run must contain the partner of each base
            // entry changed in it.
            if (s >= 0 && !side.kept[size_t(b)])
                last = ofEntry[size_t(s - run.begin)];
            if ((s >= 0 && !side.kept[size_t(b)]) || (s < 0 && side.baseGuessed[size_t(b)]))
                ofBase[size_t(b - base.begin)] = last;
        }
        return next;
    };
    std::vector<qsizetype> mineOfEntry, mineOfBase, theirsOfEntry, theirsOfBase;
    const qsizetype mineUnits = units(mine, mineRun, 0, mineOfEntry, mineOfBase);
    // Their units are numbered after mine, so u < mineUnits later tells whose unit it is.
    const qsizetype allUnits = units(theirs, theirsRun, mineUnits, theirsOfEntry, theirsOfBase);

    // Units tied together, each group named by one of its units.
    std::vector<qsizetype> group(static_cast<size_t>(allUnits));
    std::iota(group.begin(), group.end(), 0);
    const auto groupOf = [&group](qsizetype u) {
        while (group[size_t(u)] != u)
            u = group[size_t(u)] = group[size_t(group[size_t(u)])];
        return u;
    };
    // Where both sides changed the same base entry, their units are judged together; a unit
    // covering several base entries can chain more units into the group.
    for (qsizetype b = 0; b < base.size(); ++b) {
        const qsizetype m = mineOfBase[size_t(b)];
        const qsizetype t = theirsOfBase[size_t(b)];
        if (m >= 0 && t >= 0)
            group[size_t(groupOf(m))] = groupOf(t);
    }
    std::vector<bool> hasMine(size_t(allUnits), false), mustMine(size_t(allUnits), false),
        mustTheirs(size_t(allUnits), false);
    for (qsizetype u = 0; u < mineUnits; ++u)
        hasMine[size_t(groupOf(u))] = true;
    // A change to a base entry that the other side kept exists on one side alone, so the group
    // cannot do without that side.
    for (qsizetype b = 0; b < base.size(); ++b) {
        const qsizetype m = mineOfBase[size_t(b)];
        const qsizetype t = theirsOfBase[size_t(b)];
        if (m >= 0 && theirs.kept[size_t(base.begin + b)])
            mustMine[size_t(groupOf(m))] = true;
        if (t >= 0 && mine.kept[size_t(base.begin + b)])
            mustTheirs[size_t(groupOf(t))] = true;
    }
    const auto stored = [&](const std::vector<qsizetype> &ofEntry) {
        std::vector<bool> flags(ofEntry.size(), false);
        for (size_t i = 0; i < ofEntry.size(); ++i) {
            const qsizetype u = ofEntry[i];
            if (u < 0)
                continue;
            const qsizetype g = groupOf(u);
            // Mine stands unless only theirs is needed; when both are needed, the whole group is
            // flagged. If mine turns B C D into X D and theirs turns it into B Y, C ties X to Y, B
            // needs mine and D needs theirs, so X and Y are both flagged.
            const bool mineStands = hasMine[size_t(g)] && !mustTheirs[size_t(g)];
            flags[i] = (mustMine[size_t(g)] && mustTheirs[size_t(g)]) || (u < mineUnits) == mineStands;
        }
        return flags;
    };
    return {stored(mineOfEntry), stored(theirsOfEntry)};
}

} // namespace listMerge
