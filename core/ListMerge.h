// The three-way merges of lists kept in the settings: what this instance changed since it
// last read or wrote a list (base → mine), applied to the list the hive holds now
// (theirs), which another instance may have changed meanwhile. A hive that still holds
// base gives back mine exactly; an instance that changed nothing gives back theirs.
#pragma once

#include <QList>

#include <algorithm>
#include <functional>
#include <utility>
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
// are removals and additions.
std::vector<qsizetype> origins(qsizetype baseSize, qsizetype sideSize,
                               const std::function<bool(qsizetype base, qsizetype side)> &equal);

// One side against base, as origins aligns them. A gap between entries kept with entries on
// both sides, other than one for one, is a guess: which base entry became which entry of
// the side, if any, is not known there (two for two may be two changes, or a removal, a
// change and an insertion). Elsewhere it is known: an entry kept, a change in place, a
// removal, an insertion.
struct Alignment
{
    std::vector<qsizetype> of; // of each base entry: the entry keeping or changing it, or -1
    std::vector<bool> kept; // of each base entry: whether the side holds it unchanged
    std::vector<bool> baseGuessed; // of each base entry: whether it lies in a guess
    std::vector<qsizetype> from; // of each entry: see origins
    std::vector<qsizetype> place; // of each entry: from, or for an insertion the base entry it stands before
    std::vector<bool> guessed; // of each entry: whether it lies in a guess
};
Alignment align(qsizetype baseSize, qsizetype sideSize, const std::function<bool(qsizetype base, qsizetype side)> &equal);

// Entries [begin, end) of a list.
struct Run
{
    qsizetype begin;
    qsizetype end;
    qsizetype size() const { return end - begin; }
};

// Which entries mine and theirs changed or inserted in a run of base are stored where the
// run is no entry-by-entry merge (see mergeAsLines). Each side's entries come in units: a
// change in place, an insertion, or all the entries of a guess, which stand for the base
// entries of the guess. A base entry both sides dropped ties its unit on each side: exactly
// one of the two is stored, so it is neither lost nor stored twice. A unit holding a base
// entry the other side kept unchanged is stored, as it may be that entry's form. Units tied
// together go with one side: theirs where theirs' must be stored, else mine's (this save's);
// where both sides' must be stored, both are.
std::pair<std::vector<bool>, std::vector<bool>> storedOfRun(const Alignment &mine, const Alignment &theirs,
                                                            Run base, Run mineRun, Run theirsRun);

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

// Lists whose entries have no identity but their place (page labels), merged so that no
// entry is stored more often than either side holds it, one both kept in some form is
// stored in some form, one a side removed and the other left as it was is not, and none is
// stored that neither side holds, wherever some list keeps all four; where none does (each
// side kept what the other changed in a guess), the last three hold and an entry may be
// stored in two forms. Both sides are aligned with base (see align); the base entries both
// kept unchanged divide the lists into runs.
// A run where both alignments are certain and agree on each entry both hold merges entry by
// entry: each base entry takes what the two sides made of it — a change stands over a keep
// or a removal, a removal over a keep, and where both changed one entry mine's change
// stands; entries a side inserted stay where it inserted them, theirs' before mine's at one
// place, and an entry both inserted at one place is stored once (each of theirs' cancels
// one equal entry of mine's there).
// Any other run takes diff3's result: a run one side left as it was takes the other's, a
// run both made alike is stored once; otherwise no base entry of the run is stored, and of
// the entries each side changed or inserted those storedOfRun picks are, in the order of
// the base entries they stand for, theirs' first, an entry of mine equal to one of theirs
// once. A side that only removed entries in a run thus has its removals applied to the
// other's run.
// Runs whose pairs pass kMaxTableCells are not compared entry by entry, so the work stays
// bounded. fromTheirs, when given, receives for each merged entry the index of the entry
// of theirs that it is or changes, or -1 for one theirs does not hold and for one whose
// pairing with theirs is a guess.
template<class T>
QList<T> mergeAsLines(const QList<T> &base, const QList<T> &mine, const QList<T> &theirs,
                      std::vector<qsizetype> *fromTheirs = nullptr)
{
    const auto alignedWith = [&base](const QList<T> &list) {
        return align(base.size(), list.size(), [&](qsizetype b, qsizetype s) { return base[b] == list[s]; });
    };
    const Alignment here = alignedWith(mine);
    const Alignment there = alignedWith(theirs);
    const auto sameRuns = [](const QList<T> &x, Run rx, const QList<T> &y, Run ry) {
        return rx.size() == ry.size() && std::equal(x.begin() + rx.begin, x.begin() + rx.end, y.begin() + ry.begin);
    };
    // Whether runs of these sizes are few enough pairs to compare entry by entry.
    const auto comparable = [](Run x, Run y) { return x.size() == 0 || y.size() <= kMaxTableCells / x.size(); };
    // Whether entry s of a side is one it changed or inserted.
    const auto novel = [](const Alignment &side, qsizetype s) {
        const qsizetype b = side.from[size_t(s)];
        return b < 0 || !side.kept[size_t(b)];
    };

    QList<T> merged;
    std::vector<qsizetype> from;
    const auto add = [&](const T &entry, qsizetype ofTheirs) {
        merged.append(entry);
        from.push_back(ofTheirs);
    };
    // Whether the run's alignments are certain and place each entry both hold alike.
    const auto certain = [&](Run o, Run a, Run t) {
        for (qsizetype i = a.begin; i < a.end; ++i) {
            if (here.guessed[size_t(i)])
                return false;
        }
        for (qsizetype j = t.begin; j < t.end; ++j) {
            if (there.guessed[size_t(j)])
                return false;
        }
        // Entries inserted where base has none stand at one place.
        if (o.size() == 0 || !comparable(a, t))
            return true;
        for (qsizetype i = a.begin; i < a.end; ++i) {
            for (qsizetype j = t.begin; novel(here, i) && j < t.end; ++j) {
                if (novel(there, j) && mine[i] == theirs[j]
                    && (here.from[size_t(i)] != there.from[size_t(j)] || here.place[size_t(i)] != there.place[size_t(j)]))
                    return false;
            }
        }
        return true;
    };
    // Entries both inserted at one place: theirs', then mine's not cancelled by one of theirs.
    const auto insertBoth = [&](Run a, Run t) {
        std::vector<bool> alsoTheirs(size_t(a.size()), false);
        const bool matched = comparable(a, t);
        for (qsizetype j = t.begin; j < t.end; ++j) {
            add(theirs[j], j);
            for (qsizetype i = a.begin; matched && i < a.end; ++i) {
                if (!alsoTheirs[size_t(i - a.begin)] && mine[i] == theirs[j]) {
                    alsoTheirs[size_t(i - a.begin)] = true;
                    break;
                }
            }
        }
        for (qsizetype i = a.begin; i < a.end; ++i) {
            if (!alsoTheirs[size_t(i - a.begin)])
                add(mine[i], -1);
        }
    };
    const auto byEntry = [&](Run o, Run a, Run t) {
        qsizetype i = a.begin;
        qsizetype j = t.begin;
        for (qsizetype b = o.begin;; ++b) {
            // The entries inserted before base entry b, then what became of it.
            const qsizetype insertedHere = i;
            const qsizetype insertedThere = j;
            while (i < a.end && here.from[size_t(i)] < 0)
                ++i;
            while (j < t.end && there.from[size_t(j)] < 0)
                ++j;
            insertBoth(Run{insertedHere, i}, Run{insertedThere, j});
            if (b == o.end)
                break;
            const qsizetype m = here.of[size_t(b)];
            const qsizetype n = there.of[size_t(b)];
            if (m >= 0)
                ++i;
            if (n >= 0)
                ++j;
            if (m >= 0 && !here.kept[size_t(b)])
                add(mine[m], n);
            else if (n >= 0 && !there.kept[size_t(b)])
                add(theirs[n], n);
            else if (m >= 0 && n >= 0)
                add(base[b], n);
        }
    };
    const auto byRun = [&](Run o, Run a, Run t) {
        if (sameRuns(mine, a, base, o)) {
            for (qsizetype j = t.begin; j < t.end; ++j)
                add(theirs[j], j);
            return;
        }
        if (sameRuns(theirs, t, base, o)) {
            for (qsizetype i = a.begin; i < a.end; ++i) {
                const qsizetype b = here.from[size_t(i)];
                add(mine[i], b >= 0 && !here.guessed[size_t(i)] ? there.of[size_t(b)] : -1);
            }
            return;
        }
        if (sameRuns(mine, a, theirs, t)) {
            for (qsizetype k = 0; k < a.size(); ++k)
                add(mine[a.begin + k], t.begin + k);
            return;
        }
        const auto [storedHere, storedThere] = storedOfRun(here, there, o, a, t);
        // An entry of mine equal to one of theirs' is that entry: stored once.
        std::vector<qsizetype> sameAs(size_t(a.size()), -1);
        std::vector<bool> matched(size_t(t.size()), false);
        for (qsizetype i = a.begin; comparable(a, t) && i < a.end; ++i) {
            for (qsizetype j = t.begin; novel(here, i) && j < t.end; ++j) {
                if (!matched[size_t(j - t.begin)] && novel(there, j) && mine[i] == theirs[j]) {
                    matched[size_t(j - t.begin)] = true;
                    sameAs[size_t(i - a.begin)] = j;
                    break;
                }
            }
        }
        // In the order of the base entries they stand for, theirs' first.
        for (qsizetype i = a.begin, j = t.begin; i < a.end || j < t.end;) {
            if (i == a.end || (j < t.end && there.place[size_t(j)] <= here.place[size_t(i)])) {
                if (storedThere[size_t(j - t.begin)])
                    add(theirs[j], j);
                ++j;
                continue;
            }
            const qsizetype same = sameAs[size_t(i - a.begin)];
            if (storedHere[size_t(i - a.begin)] && !(same >= 0 && storedThere[size_t(same - t.begin)])) {
                const qsizetype b = here.from[size_t(i)];
                const bool sure = b >= 0 && !here.guessed[size_t(i)] && there.of[size_t(b)] >= 0
                                     && !there.baseGuessed[size_t(b)];
                add(mine[i], same >= 0 ? same : sure ? there.of[size_t(b)] : -1);
            }
            ++i;
        }
    };

    qsizetype o0 = 0;
    qsizetype a0 = 0;
    qsizetype t0 = 0;
    for (qsizetype b = 0; b <= base.size(); ++b) {
        const bool end = b == base.size();
        if (!end && !(here.kept[size_t(b)] && there.kept[size_t(b)]))
            continue;
        const Run o{o0, b};
        const Run a{a0, end ? mine.size() : here.of[size_t(b)]};
        const Run t{t0, end ? theirs.size() : there.of[size_t(b)]};
        if (certain(o, a, t))
            byEntry(o, a, t);
        else
            byRun(o, a, t);
        if (end)
            break;
        add(base[b], there.of[size_t(b)]);
        o0 = b + 1;
        a0 = a.end + 1;
        t0 = t.end + 1;
    }
    if (fromTheirs)
        *fromTheirs = std::move(from);
    return merged;
}

} // namespace listMerge
