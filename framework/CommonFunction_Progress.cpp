// Progress rows, bands, flag lists, cumulative weights and step tables.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "framework/CommonFunction.h"

namespace {

// Switches rows of objects by progress, sorts progress into bands, keeps flag lists and turns
// weights and step tables into lists. The row setters differ just in the rule they give to
// ApplyRow, which asks it about each slot by index and row length, skips null entries and ignores
// a null row. The band tests compare indexes from IsProgressDistribute, whose bounds come from
// CountDistribute. Step tables are summed in 64 bits and narrowed by Wrap. Flag lists belong to
// the caller, and nothing else outlives a call.
template <class Rule>
void ApplyRow(const CommonFunction::ObjectRow* row, Rule isOn) {
    if (!row) return;
    const int n = static_cast<int>(row->size());
    for (int i = 0; i < n; ++i)
        if (engine::GameObject* go = (*row)[i].get()) go->SetActive(isOn(i, n));
}

// 32-bit results wrap around as the game's integer arithmetic does, without overflow.
int Wrap(std::int64_t v) {
    // Keeps the low 32 bits, so 2147483648 becomes -2147483648.
    return static_cast<int>(v);
}

int KeyMinusValue(const std::pair<int, int>& entry) {
    return Wrap(static_cast<std::int64_t>(entry.first) - entry.second);
}

bool HasFlag(std::string_view flag, const std::vector<std::string>& list) {
    return std::find(list.begin(), list.end(), flag) != list.end();
}

}  // namespace

// ---------------------------------------------------------------------------- rows

void CommonFunction::SetObjcetProgress(const ObjectRow& objectLists, float progress) {
    SetObjcetProgress(&objectLists, progress);
}

void CommonFunction::SetObjcetProgress(const ObjectRow* objectLists, float progress) {
    // A slot lights up once its full share is reached. With four objects and 0.5, slots 0 and 1
    // are on; the last one needs a progress of 1.
    const float p = engine::Mathf::Clamp01(progress);
    ApplyRow(objectLists,
             [p](int i, int n) { return p >= static_cast<float>(i + 1) / static_cast<float>(n); });
}

void CommonFunction::SetObjcetProgress2(const ObjectRow& objectLists, float progress) {
    SetObjcetProgress2(&objectLists, progress);
}

void CommonFunction::SetObjcetProgress2(const ObjectRow* objectLists, float progress) {
    // Here slots go out from the front as progress grows: all are on at 0 and none at 1. Between
    // steps this is no exact mirror of SetObjcetProgress: with four objects and 0.6, slot 2 is off
    // in both.
    const float p = engine::Mathf::Clamp01(progress);
    ApplyRow(objectLists,
             [p](int i, int n) { return p <= static_cast<float>(i) / static_cast<float>(n); });
}

void CommonFunction::SetObjcetProgressIndex(const ObjectRow& objectLists, int index) {
    SetObjcetProgressIndex(&objectLists, index);
}

void CommonFunction::SetObjcetProgressIndex(const ObjectRow* objectLists, int index) {
    // An index of 0 or less turns the whole row off, and one at or above the row length turns it
    // all on.
    ApplyRow(objectLists, [index](int i, int) { return i < index; });
}

// ---------------------------------------------------------------------------- bands

std::vector<float> CommonFunction::CountDistribute(int count) {
    // A count of 5 gives 0, 0.25, 0.5, 0.75 and 1. For a count of 1 or less the loop does not run,
    // so there is no division by zero and the 0 stands alone.
    std::vector<float> out{0.f};
    for (int i = 1; i < count; ++i)
        out.push_back(static_cast<float>(i) / static_cast<float>(count - 1));
    return out;
}

int CommonFunction::IsProgressDistribute(float progress, int count) {
    // The band is the one before the first bound above progress. With count 5, 0.3 lies below the
    // bound 0.5 at index 2 and so is in band 1. Negative progress gives -1, and 1 or more gives
    // count - 1.
    const std::vector<float> bands = CountDistribute(count);
    for (std::size_t i = 0; i < bands.size(); ++i)
        if (progress < bands[i]) return static_cast<int>(i) - 1;
    return count - 1;
}

bool CommonFunction::IsProgressDifferent(float progress1, float progress2, int count) {
    return IsProgressDistribute(progress1, count) != IsProgressDistribute(progress2, count);
}

bool CommonFunction::IsProgressDifferentInc(float progress1, float progress2, int count) {
    // True just for a rise into another band: with count 5, going from 0.2 to 0.3 crosses 0.25 and
    // counts, while 0.3 to 0.4 or a fall does not.
    return IsProgressDifferent(progress1, progress2, count) && progress1 < progress2;
}

// ---------------------------------------------------------------------------- flag lists

void CommonFunction::SetListFlag(std::string_view flag, FlagList& list) {
    // An absent list is created in the caller's variable before the flag goes in.
    if (!list) list.emplace();
    SetListFlag(flag, *list);
}

void CommonFunction::SetListFlag(std::string_view flag, std::vector<std::string>& list) {
    // A flag is stored once, so setting it again changes nothing.
    if (!HasFlag(flag, list)) list.emplace_back(flag);
}

bool CommonFunction::IsListFlag(std::string_view flag, const FlagList& list) {
    // An absent list reads as one without flags and stays absent.
    return list && HasFlag(flag, *list);
}

bool CommonFunction::IsListFlag(std::string_view flag, const std::vector<std::string>& list) {
    return HasFlag(flag, list);
}

bool CommonFunction::IsSetListFlag(std::string_view flag, FlagList& list) {
    if (!list) list.emplace();
    return IsSetListFlag(flag, *list);
}

bool CommonFunction::IsSetListFlag(std::string_view flag, std::vector<std::string>& list) {
    // Tests and sets in one step: the first call for a flag adds it and returns false, later ones
    // return true while it is in the list. This suits work that must run once.
    if (HasFlag(flag, list)) return true;
    list.emplace_back(flag);
    return false;
}

// ---------------------------------------------------------------------------- weights and tables

std::vector<float> CommonFunction::ListIntToProgress(const std::vector<int>& _list) {
    std::int64_t total = 0;
    // Summed in 64 bits so that large weights do not overflow. The sum must not be 0, as it
    // divides each entry below.
    for (int w : _list) total += w;
    std::vector<float> out;
    out.reserve(_list.size());
    std::int64_t running = 0;
    for (int w : _list) {
        running += w;
        // Weights 1, 1 and 2 give 0.25, 0.5 and 1. The last entry is exactly 1, because running
        // then equals total.
        out.push_back(static_cast<float>(running) / static_cast<float>(total));
    }
    return out;
}

float CommonFunction::GetProgressByList(const std::vector<int>& list, int value) {
    if (list.empty()) {
        LogBadInput("GetProgressByList", "no thresholds");
        return 0.f;
    }
    // This also ensures that some threshold above value exists for the search below.
    if (list.back() <= value) return 1.f;
    const std::size_t n = list.size();
    // A single threshold that is not yet reached gives 0; going on would divide by n - 1, which is
    // 0.
    if (n < 2) return 0.f;
    for (std::size_t k = 1; k < n; ++k) {
        if (list[k] <= value) continue;
        // Each gap between thresholds is worth the same share, however wide it is. For thresholds
        // 0, 10, 30 and value 20, x is 0.5; one gap is complete and half of the next, so the
        // result is 0.75. The thresholds must be in rising order.
        const float x = 1.f / static_cast<float>(n - 1);
        // The differences are taken in 64 bits, since two ints far apart would overflow.
        const auto below = static_cast<std::int64_t>(value) - list[k - 1];
        const auto gap = static_cast<std::int64_t>(list[k]) - list[k - 1];
        return x * static_cast<float>(k - 1) +
               x * (static_cast<float>(below) / static_cast<float>(gap));
    }
    return 0.f;
}

std::vector<std::vector<int>> CommonFunction::SplitListInt(const std::vector<int>& input,
                                                           int count) {
    // Keeps the modulo below from dividing by 0. An empty input with a bad count is not logged.
    if (count <= 0) {
        if (!input.empty()) LogBadInput("SplitListInt", "a count of 0 or less");
        return {};
    }
    std::vector<std::vector<int>> out(static_cast<std::size_t>(count));
    // Deals the values out in turn: 1 to 5 with a count of 2 gives {1, 3, 5} and {2, 4}. A count
    // above the input size leaves the last groups empty.
    for (std::size_t i = 0; i < input.size(); ++i) out[i % out.size()].push_back(input[i]);
    return out;
}

int CommonFunction::AcrossStep(int start, int end, const Dictionary<int, int>& dic) {
    // Walking the map instead of the key range keeps wide ranges cheap.
    std::int64_t sum = 0;
    // start is left out and end is included, so adjoining ranges do not count a key twice. If
    // start is not below end the sum is 0.
    for (const auto& [key, value] : dic)
        if (key > start && key <= end) sum += value;
    return Wrap(sum);
}

std::vector<int> CommonFunction::ChangeList(const std::vector<int>& list, int length) {
    if (list.empty() || length < 1) return {};
    std::vector<int> out;
    out.reserve(static_cast<std::size_t>(length));
    // Each slot takes the first entry that is not below its index, and the last entry once the
    // list is used up: {2, 5} with length 7 gives 2, 2, 2, 5, 5, 5, 5. The cursor moves at most
    // one entry per slot, which is enough when the entries rise strictly from 0 or more.
    std::size_t cursor = 0;
    for (int slot = 0; slot < length; ++slot) {
        if (cursor < list.size() && list[cursor] < slot) ++cursor;
        out.push_back(cursor < list.size() ? list[cursor] : list.back());
    }
    return out;
}

std::vector<int> CommonFunction::ChangeList2(const Dictionary<int, int>& dic, int length) {
    std::vector<int> out;
    // length is a minimum and does not cut a longer table. Entries 10:3 and 20:5 with length 4
    // give 7, 15, 15, 15.
    for (const auto& entry : dic) out.push_back(KeyMinusValue(entry));
    const int pad = dic.empty() ? 0 : KeyMinusValue(dic.entries().back());
    while (static_cast<int>(out.size()) < length) out.push_back(pad);
    return out;
}

std::vector<int> CommonFunction::ChangeList3(const Dictionary<int, int>& dic,
                                             const Dictionary<int, int>& dic2, int length) {
    std::vector<int> out;
    // Adds to key minus value whatever dic2 holds for keys above the value and up to the key.
    // Entry 10:3 with dic2 entries 5:2 and 12:4 gives 7 + 2 = 9.
    for (const auto& entry : dic)
        out.push_back(Wrap(static_cast<std::int64_t>(KeyMinusValue(entry)) +
                           AcrossStep(entry.second, entry.first, dic2)));
    const int pad = dic.empty() ? 0 : KeyMinusValue(dic.entries().back());
    while (static_cast<int>(out.size()) < length) out.push_back(pad);
    return out;
}

std::vector<float> CommonFunction::ReMoveListTips(const std::vector<float>& list0,
                                                  const std::vector<float>& list1, float range) {
    std::vector<float> out;
    for (float x : list0) {
        // Both bounds are strict, so a value exactly range away is kept: around 5 with range 1,
        // 4.5 goes while 4 and 6 stay. A range of 0 or less removes nothing.
        const bool near = std::any_of(list1.begin(), list1.end(),
                                      [&](float y) { return y - range < x && x < y + range; });
        if (!near) out.push_back(x);
    }
    return out;
}
