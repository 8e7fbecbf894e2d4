// One item's values at chosen nodes or elements, read step by step straight from the
// result file without loading the steps: a few values of a step cost a few small reads.
#pragma once

#include "model/ResultModel.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace mdVelornResultModel {

class ItemValueReader
{
public:
    // Reads item of model's open result at ids: node numbers of a nodal item, element
    // numbers of an element item. differenceStep is the standard step the values are taken
    // against, -1 for plain values. Takes over what it needs of model (the file, the step
    // positions and the mesh sizes); model is neither kept nor changed. With differences
    // the standard step is read here, once.
    ItemValueReader(const ResultModel &model, int32_t item, std::vector<int32_t> ids, int32_t differenceStep);
    ~ItemValueReader();
    ItemValueReader(const ItemValueReader &) = delete;
    ItemValueReader &operator=(const ItemValueReader &) = delete;

    // The values of step at the ids, one per id in their order, as a load of the step gives
    // them: LoadStep(step, item, model, ..., differenceStep), then GetItemValues(item,
    // model, differenceStep >= 0), spread by ExpandElementValues, each id's entry taken; an
    // id outside that list gives 0. False, with values unchanged, when LoadStep would fail.
    bool Read(int32_t step, std::vector<float> &values);

private:
    // What one step holds at the distinct ids, in ascending order (m_order).
    struct Raw
    {
        std::vector<float> value;      // the id's entry in the item's list (0 when none)
        std::vector<uint8_t> hasValue; // the item's list has an entry for the id
        std::vector<uint8_t> inGroup;  // an element item's element is in the item's group
    };
    bool readRaw(int32_t step, Raw &raw);
    // Reads the entries at the ascending value indexes of the list whose values begin at
    // pos into out.
    bool readEntries(int64_t pos, const std::vector<int32_t> &indexes, std::vector<float> &out);

    std::shared_ptr<const ResultFile> m_file;
    std::vector<int64_t> m_stepStart; // each step's record start, then the end of the last
    int32_t m_nodeCount = 0;
    int32_t m_elementCount = 0;
    int32_t m_item = -1;
    int32_t m_group = -1;
    std::vector<int32_t> m_ids;
    std::vector<int32_t> m_order; // the distinct ids that have an entry in a spread list, ascending
    std::vector<int32_t> m_slot;  // per id: its place in m_order, -1 for none
    bool m_difference = false;
    bool m_hasStandard = false;
    Raw m_standard;
    // Scratch space kept between reads.
    std::vector<int32_t> m_states;
    std::vector<int32_t> m_indexes;
    std::vector<char> m_bytes;
};

} // namespace mdVelornResultModel
