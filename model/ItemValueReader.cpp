// Reading one item's values at chosen entries of a step with positioned reads: the step
// record's head, the value counts of the items before it, the element states up to the
// last chosen element (element items only) and the chosen values.
#include "model/ItemValueReader.h"

#include "model/ResultFile.h"
#include "model/ResultModelPrivate.h"

#include <algorithm>
#include <cstring>

namespace mdVelornResultModel {
namespace {

// Entries closer than this are read in one piece.
constexpr int64_t kGapEntries = 512;

// A difference as the value queries take it: in double precision, kept as a Single.
float Difference(float a, float b)
{
    return detail::toSingle(double(a) - double(b));
}

} // namespace

ItemValueReader::ItemValueReader(const ResultModel &model, int32_t item, std::vector<int32_t> ids,
                                 int32_t differenceStep)
    : m_ids(std::move(ids))
{
    m_slot.assign(m_ids.size(), -1);
    if (IsResultClosed(model) || !model.File || item < 0 || item >= model.ItemCount
        || static_cast<size_t>(item) >= model.Items.size())
        return;
    m_file = model.File;
    const size_t steps = std::min(static_cast<size_t>(std::max(model.StepCount, 0)), model.Steps.size());
    for (size_t s = 0; s < steps; ++s)
        m_stepStart.push_back(model.Steps[s].FilePos);
    m_stepStart.push_back(m_file->indexEnd);
    m_nodeCount = model.Mesh.NodeCount;
    m_elementCount = model.Mesh.ElementCount;
    m_item = item;
    m_group = model.Items[static_cast<size_t>(item)].Group;

    // A spread list has an entry for every element of the mesh, or for as many nodes as
    // the step has values.
    for (const int32_t id : m_ids)
        if (id >= 0 && (m_group < 0 || id < m_elementCount))
            m_order.push_back(id);
    std::sort(m_order.begin(), m_order.end());
    m_order.erase(std::unique(m_order.begin(), m_order.end()), m_order.end());
    for (size_t i = 0; i < m_ids.size(); ++i) {
        const auto found = std::lower_bound(m_order.begin(), m_order.end(), m_ids[i]);
        if (found != m_order.end() && *found == m_ids[i])
            m_slot[i] = static_cast<int32_t>(found - m_order.begin());
    }

    m_difference = differenceStep >= 0;
    m_hasStandard = m_difference && differenceStep < static_cast<int32_t>(steps)
                    && readRaw(differenceStep, m_standard);
}

ItemValueReader::~ItemValueReader() = default;

bool ItemValueReader::Read(int32_t step, std::vector<float> &values)
{
    Raw raw;
    if (!readRaw(step, raw))
        return false;
    values.assign(m_ids.size(), 0.0f);
    for (size_t i = 0; i < m_ids.size(); ++i) {
        const int32_t slot = m_slot[i];
        if (slot < 0 || !raw.hasValue[slot] || (m_group >= 0 && !raw.inGroup[slot]))
            continue;
        float v = raw.value[slot];
        if (m_difference && m_group < 0) {
            // Nodal entries pair by index; without a standard step the standard list is
            // one zero per node.
            if (m_hasStandard && m_standard.hasValue[slot])
                v = Difference(v, m_standard.value[slot]);
            else if (!m_hasStandard && m_ids[i] < m_nodeCount)
                v = Difference(v, 0.0f);
        } else if (m_difference && m_hasStandard && m_standard.inGroup[slot] && m_standard.hasValue[slot]) {
            // An element pairs with itself at the standard step when it was in the group then.
            v = Difference(v, m_standard.value[slot]);
        }
        values[i] = v;
    }
    return true;
}

bool ItemValueReader::readRaw(int32_t step, Raw &raw)
{
    if (!m_file || step < 0 || static_cast<size_t>(step) + 1 >= m_stepStart.size())
        return false;
    const ResultFile &file = *m_file;
    const int64_t start = m_stepStart[static_cast<size_t>(step)];
    const int64_t end = m_stepStart[static_cast<size_t>(step) + 1];
    // Time and name length.
    char head[12];
    if (end - start < 12 || !file.readAt(start, head, 12))
        return false;
    int32_t nameLength = 0;
    std::memcpy(&nameLength, head + 8, 4);
    int64_t pos = start + 12;
    if (nameLength >= 1) {
        if (nameLength > end - pos)
            return false;
        pos += nameLength;
    }
    const int64_t statesPos = pos;
    if (int64_t(m_elementCount) * 4 > end - pos)
        return false;
    pos += int64_t(m_elementCount) * 4;
    // The value counts of the items before this one, then its own.
    int32_t count = 0;
    for (int32_t i = 0; i <= m_item; ++i) {
        if (end - pos < 4 || !file.readAt(pos, &count, 4))
            return false;
        pos += 4;
        if (count >= 1 && int64_t(count) * 8 > end - pos)
            return false;
        if (i < m_item && count >= 1)
            pos += int64_t(count) * 8;
    }
    // A load reads the record to its end: a record the file no longer holds whole fails.
    char last = 0;
    if (!file.readAt(end - 1, &last, 1))
        return false;
    count = std::max(count, 0);

    const size_t n = m_order.size();
    raw.value.assign(n, 0.0f);
    raw.hasValue.assign(n, 0);
    raw.inGroup.assign(n, 0);
    m_indexes.clear();
    if (n == 0)
        return true;
    if (m_group < 0) {
        for (size_t k = 0; k < n; ++k) {
            raw.hasValue[k] = m_order[k] < count;
            if (raw.hasValue[k])
                m_indexes.push_back(m_order[k]);
        }
    } else {
        // Entry k of an element item belongs to the k-th element in the item's group.
        const auto states = static_cast<size_t>(m_order.back()) + 1;
        m_states.resize(states);
        if (!file.readAt(statesPos, m_states.data(), int64_t(states) * 4))
            return false;
        int32_t rank = 0;
        size_t k = 0;
        for (size_t e = 0; e < states; ++e) {
            const bool member = m_states[e] == m_group;
            if (static_cast<int32_t>(e) == m_order[k]) {
                raw.inGroup[k] = member;
                raw.hasValue[k] = member && rank < count;
                if (raw.hasValue[k])
                    m_indexes.push_back(rank);
                ++k;
            }
            rank += member;
        }
    }
    std::vector<float> entries;
    if (!readEntries(pos, m_indexes, entries))
        return false;
    size_t next = 0;
    for (size_t k = 0; k < n; ++k)
        if (raw.hasValue[k])
            raw.value[k] = entries[next++];
    return true;
}

bool ItemValueReader::readEntries(int64_t pos, const std::vector<int32_t> &indexes, std::vector<float> &out)
{
    out.resize(indexes.size());
    for (size_t first = 0; first < indexes.size();) {
        size_t last = first;
        while (last + 1 < indexes.size() && int64_t(indexes[last + 1]) - indexes[last] <= kGapEntries)
            ++last;
        const int64_t from = indexes[first];
        const int64_t bytes = (int64_t(indexes[last]) - from + 1) * 8;
        m_bytes.resize(static_cast<size_t>(bytes));
        if (!m_file->readAt(pos + from * 8, m_bytes.data(), bytes))
            return false;
        for (size_t i = first; i <= last; ++i) {
            double d = 0;
            std::memcpy(&d, m_bytes.data() + (indexes[i] - from) * 8, 8);
            out[i] = detail::toSingle(d);
        }
        first = last + 1;
    }
    return true;
}

} // namespace mdVelornResultModel
