// The merge of page labels against the four promises it keeps, over every short case and
// random longer ones. Each entry of a side is a value (all the merge sees) and a label (what
// the entry truly is, a label of the list read or a new one, known only to this reference).
#include "core/ListMerge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// What each value is: the label a value of a list stands for.
using Labels = std::map<int, int>;

// One merge with the truth behind it: base holds the labels read (value = label), mine and
// theirs the two sides' values.
struct Scenario
{
    std::vector<int> base, mine, theirs;
    Labels labelOf;
};

// The promises a merged list breaks, one bit each (1 << 0 for the first), and whether
// fromTheirs names an entry of theirs that is another label (1 << 4).
int brokenPromises(const Scenario &s, const std::vector<int> &merged, const std::vector<qsizetype> *fromTheirs)
{
    std::map<int, int> inMine, inTheirs, stored;
    for (const int v : s.mine)
        ++inMine[s.labelOf.at(v)];
    for (const int v : s.theirs)
        ++inTheirs[s.labelOf.at(v)];
    const auto holds = [](const std::vector<int> &list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); };
    int broken = 0;
    for (const int v : merged) {
        if (!holds(s.mine, v) && !holds(s.theirs, v))
            broken |= 1 << 3;
        else
            ++stored[s.labelOf.at(v)];
    }
    for (const auto &[label, count] : stored) {
        if (count > std::max(inMine[label], inTheirs[label]))
            broken |= 1 << 0;
    }
    for (const int label : s.base) {
        if (inMine[label] > 0 && inTheirs[label] > 0 && stored[label] == 0)
            broken |= 1 << 1;
        const bool keptHereOnly = holds(s.mine, label) && inTheirs[label] == 0;
        const bool keptThereOnly = holds(s.theirs, label) && inMine[label] == 0;
        if ((keptHereOnly || keptThereOnly) && stored[label] > 0)
            broken |= 1 << 2;
    }
    // A new label in place of a removed one reads as a change of it, so only labels read are
    // told apart here: never is one named for another.
    const auto isRead = [&](int label) { return std::find(s.base.begin(), s.base.end(), label) != s.base.end(); };
    for (size_t i = 0; fromTheirs && i < fromTheirs->size(); ++i) {
        const qsizetype t = (*fromTheirs)[i];
        const int label = s.labelOf.at(merged[i]);
        const int named = t >= 0 ? s.labelOf.at(s.theirs[size_t(t)]) : label;
        if (named != label && isRead(named) && isRead(label))
            broken |= 1 << 4;
    }
    return broken;
}

std::vector<int> merge(const Scenario &s, std::vector<qsizetype> *fromTheirs)
{
    const auto list = [](const std::vector<int> &v) { return QList<int>(v.begin(), v.end()); };
    const QList<int> merged = listMerge::mergeAsLines(list(s.base), list(s.mine), list(s.theirs), fromTheirs);
    return std::vector<int>(merged.begin(), merged.end());
}

std::string shown(const std::vector<int> &list)
{
    std::string text;
    for (const int v : list)
        text += (text.empty() ? "" : ",") + std::to_string(v);
    return text;
}

std::string shown(const Scenario &s)
{
    std::string labels;
    for (const auto &[value, label] : s.labelOf) {
        if (value != label)
            labels += " " + std::to_string(value) + "=" + std::to_string(label);
    }
    return shown(s.base) + " | " + shown(s.mine) + " here | " + shown(s.theirs) + " there |" + labels;
}

// Every short case: a list read of up to three labels; each label kept, removed or changed
// in place on each side (each side's change a form of its own), or changed alike on both;
// no insertion or one new label inserted anywhere on each side, and one new label inserted
// at one place by both. The set holds each case with its sides swapped: both save orders.
std::vector<Scenario> shortScenarios()
{
    enum Fate { Keep, Remove, Change };
    std::vector<Scenario> all;
    for (int n = 0; n <= 3; ++n) {
        int fates = 1;
        for (int i = 0; i < n; ++i)
            fates *= 10;
        for (int f = 0; f < fates; ++f) {
            for (int hereAt = -1; hereAt <= n; ++hereAt) {
                for (int thereAt = -1; thereAt <= n; ++thereAt) {
                    for (int bothAt = -1; bothAt <= n; ++bothAt) {
                        // Per label, f's decimal digit: 0..8 mine's fate × theirs' fate, 9 the same
                        // change on both.
                        const auto side = [&](int own, int insertedAt, bool isMine) {
                            std::vector<int> list;
                            for (int p = 0, rest = f; p <= n; ++p, rest /= 10) {
                                if (bothAt == p)
                                    list.push_back(600);
                                if (insertedAt == p)
                                    list.push_back(own);
                                if (p == n)
                                    break;
                                const int joint = rest % 10;
                                const int fate = joint == 9 ? Change : isMine ? joint / 3 : joint % 3;
                                if (fate == Keep)
                                    list.push_back(p);
                                else if (fate == Change)
                                    list.push_back(joint == 9 ? 300 + p : (isMine ? 100 : 200) + p);
                            }
                            return list;
                        };
                        Scenario s;
                        for (int p = 0; p < n; ++p)
                            s.base.push_back(p);
                        s.mine = side(400, hereAt, true);
                        s.theirs = side(500, thereAt, false);
                        all.push_back(std::move(s));
                    }
                }
            }
        }
    }
    return all;
}

// Every reading of a side's values as labels (labelOf[value]), added to readings: a value
// of base is that label; any other is a new label (itself) or a form of a label of base
// the side does not hold unchanged; the labels read stay in their order, each held once.
void readSide(const std::vector<int> &base, const std::vector<int> &side, size_t at, int after, Labels &labelOf,
              std::vector<Labels> &readings)
{
    const auto holds = [](const std::vector<int> &list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); };
    if (at == side.size()) {
        readings.push_back(labelOf);
        return;
    }
    const int v = side[at];
    if (holds(base, v)) {
        if (v > after)
            readSide(base, side, at + 1, v, labelOf, readings);
        return;
    }
    labelOf[v] = v;
    readSide(base, side, at + 1, after, labelOf, readings);
    for (int label = after + 1; label < int(base.size()); ++label) {
        if (!holds(side, label)) {
            labelOf[v] = label;
            readSide(base, side, at + 1, label, labelOf, readings);
        }
    }
    labelOf.erase(v);
}

// Every reading of a case that both sides agree on (a value both hold is one label): what
// the merge cannot tell apart.
std::vector<Scenario> readings(const Scenario &seen)
{
    Labels labels;
    for (const int label : seen.base)
        labels[label] = label;
    std::vector<Labels> mine, theirs;
    readSide(seen.base, seen.mine, 0, -1, labels, mine);
    readSide(seen.base, seen.theirs, 0, -1, labels, theirs);
    std::vector<Scenario> all;
    for (const Labels &here : mine) {
        for (const Labels &there : theirs) {
            Scenario s{seen.base, seen.mine, seen.theirs, here};
            bool agree = true;
            for (const auto &[value, label] : there)
                agree = s.labelOf.try_emplace(value, label).first->second == label && agree;
            if (agree)
                all.push_back(std::move(s));
        }
    }
    return all;
}

// Whether one list keeps all four promises in every reading of a case: tried for every
// set of the values the sides hold (order does not matter to the promises).
bool satisfiable(const std::vector<Scenario> &readings)
{
    std::vector<int> values = readings.front().mine;
    for (const int v : readings.front().theirs) {
        if (std::find(values.begin(), values.end(), v) == values.end())
            values.push_back(v);
    }
    for (size_t chosen = 0; chosen < (size_t(1) << values.size()); ++chosen) {
        std::vector<int> list;
        for (size_t i = 0; i < values.size(); ++i) {
            if (chosen & (size_t(1) << i))
                list.push_back(values[i]);
        }
        if (std::all_of(readings.begin(), readings.end(),
                        [&](const Scenario &s) { return brokenPromises(s, list, nullptr) == 0; }))
            return true;
    }
    return false;
}

// Every short case, in every reading of it (the one it was made with among them). Where one
// list keeps the four promises in every reading, the merge keeps them in each; where none
// does (the sides leave which label became which open in a way no list answers for all
// readings), it keeps the last three: nothing lost, nothing made again, nothing invented,
// and a label may be stored in two forms. fromTheirs never names another label.
// Of the 28,037 cases as the merge sees them, 614 have no such list; the first is the list
// read 0,1,2 with 100,2 here and 0,101 there: 100 and 101 may both be 1 changed, or each
// the form of the label the other side kept.
TEST(LabelMergePromises, EveryShortCaseKeepsThePromises)
{
    std::set<std::vector<std::vector<int>>> seen;
    size_t unsatisfiable = 0;
    std::string example;
    for (Scenario c : shortScenarios()) {
        // Cases alike but for the names of their new values are one to the merge.
        std::map<int, int> renamed;
        for (std::vector<int> *side : {&c.mine, &c.theirs}) {
            for (int &v : *side) {
                if (v >= int(c.base.size()))
                    v = renamed.try_emplace(v, 100 + int(renamed.size())).first->second;
            }
        }
        if (!seen.insert({c.base, c.mine, c.theirs}).second)
            continue;
        std::vector<qsizetype> fromTheirs;
        const std::vector<int> merged = merge(c, &fromTheirs);
        const std::vector<Scenario> all = readings(c);
        int broken = 0;
        for (const Scenario &s : all)
            broken |= brokenPromises(s, merged, &fromTheirs);
        if (broken == 1 && !satisfiable(all)) {
            broken = 0;
            if (++unsatisfiable == 1)
                example = shown(c.base) + " | " + shown(c.mine) + " here | " + shown(c.theirs) + " there -> " + shown(merged);
        }
        ASSERT_EQ(broken, 0) << shown(c) << " -> " << shown(merged);
    }
    std::cout << seen.size() << " cases as the merge sees them; " << unsatisfiable << " where no list keeps all four promises, as "
              << example << '\n';
}

// Two or three instances read one list of 4 to 10 labels, each changes it at random, and
// they save in turn, each merging with what the hive holds then. Every save keeps the last
// three promises; how many break the first (which only the short cases can tell to be
// unavoidable) is shown.
TEST(LabelMergePromises, RandomInstancesSavingInTurnKeepThePromises)
{
    std::mt19937 random(54);
    int doubled = 0;
    int saves = 0;
    for (int round = 0; round < 2000; ++round) {
        const auto pick = [&random](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
        const int n = 4 + pick(7);
        Labels labelOf;
        std::vector<int> base;
        for (int p = 0; p < n; ++p) {
            base.push_back(p);
            labelOf[p] = p;
        }
        const int instances = 2 + pick(2);
        int next = 1000;
        // A label both may insert at one place, and a change both may make alike.
        const int sharedAt = pick(n + 1);
        const int shared = next++;
        labelOf[shared] = shared;
        const int sameChangeOf = pick(n);
        const int sameChange = next++;
        labelOf[sameChange] = sameChangeOf;
        std::vector<std::vector<int>> sides;
        for (int k = 0; k < instances; ++k) {
            std::vector<int> side;
            for (int p = 0; p <= n; ++p) {
                if (p == sharedAt && pick(2) == 0)
                    side.push_back(shared);
                while (pick(5) == 0) {
                    labelOf[next] = next;
                    side.push_back(next++);
                }
                if (p == n)
                    break;
                const int fate = pick(6);
                if (fate == 0)
                    continue; // removed
                if (fate == 1) {
                    const int form = p == sameChangeOf && pick(2) == 0 ? sameChange : next++;
                    labelOf[form] = p;
                    side.push_back(form);
                } else {
                    side.push_back(p);
                }
            }
            sides.push_back(std::move(side));
        }
        std::vector<int> hive = base;
        for (const std::vector<int> &side : sides) {
            const Scenario s{base, side, hive, labelOf};
            std::vector<qsizetype> fromTheirs;
            const std::vector<int> merged = merge(s, &fromTheirs);
            const int broken = brokenPromises(s, merged, &fromTheirs);
            ASSERT_EQ(broken & ~1, 0) << shown(s) << " -> " << shown(merged);
            doubled += broken & 1;
            ++saves;
            hive = merged;
        }
    }
    std::cout << doubled << " of " << saves << " saves store a label more often than a side holds it\n";
}

} // namespace
