// Commonfun's own list operations and its weighted key choice.
#include <cmath>

#include "framework/Commonfun.h"

// Keeps the elements whose zero-based position is a multiple of index. With index 2 and five
// elements, positions 0, 2 and 4 come back; with index 0 only position 0 does.
std::vector<std::string> Commonfun::GetElementByList(const std::vector<std::string>& list,
                                                     int index) {
    std::vector<std::string> out;
    for (std::size_t p = 0; p < list.size(); ++p) {
        const auto position = static_cast<long long>(p);
        // Dividing by 0 leaves the position itself as the remainder.
        const long long remainder = index == 0 ? position : position % index;
        if (remainder == 0) out.push_back(list[p]);
    }
    return out;
}

// Splits a non-negative tatal into count whole parts that differ by at most one and add up to
// tatal. For 10 and 3, q is 3 and m is 1, giving 4, 3, 3: the remainder is handed out one unit at
// a time from the front.
std::vector<int> Commonfun::Average(int tatal, int count) {
    if (count <= 0) return {};
    const int q = tatal / count;
    int m = tatal % count;
    std::vector<int> parts;
    parts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (m > 0) {
            parts.push_back(q + 1);
            --m;
        } else {
            parts.push_back(q);
        }
    }
    return parts;
}

std::vector<float> Commonfun::AverageFloat(float tatal, int count) {
    // Returning early keeps a negative count from being cast to a huge vector size.
    if (count <= 0) return {};
    return std::vector<float>(static_cast<std::size_t>(count), tatal / static_cast<float>(count));
}

float Commonfun::FindNearestValue(const std::vector<float>& list, float value) {
    if (list.empty()) {
        LogBadInput("FindNearestValue", "an empty list");
        return value;
    }
    float nearest = list.front();
    float best = std::fabs(nearest - value);
    for (float v : list) {
        const float d = std::fabs(v - value);
        // The strict comparison lets the earlier element win a tie.
        if (d < best) {
            best = d;
            nearest = v;
        }
    }
    return nearest;
}

// Picks the nearest stop, but leaves original once value has moved at least diff from it. With
// stops 0, 1, 2, original 1, diff 0.2 and value 1.3, the nearest is still 1, so it is taken out
// and 2 wins over 0.
float Commonfun::FindNearestValue2(const std::vector<float>& list, float value, float original,
                                   float diff, bool isleft) {
    if (list.empty()) {
        LogBadInput("FindNearestValue2", "an empty list");
        return value;
    }
    const float n = FindNearestValue(list, value);
    if (n != original || std::fabs(value - n) < diff) return n;
    const bool first = n == list.front();
    const bool last = n == list.back();
    // A move past an end stop stays on it.
    const bool low = isleft ? last : first;
    // The end tests rely on sorted stops: ascending normally, descending when isleft is set, so
    // the list's ends swap roles.
    const bool high = isleft ? first : last;
    if ((value < n && low) || (value > n && high)) return n;
    std::vector<float> others = list;
    for (auto it = others.begin(); it != others.end(); ++it) {
        if (*it == n) {
            others.erase(it);
            break;
        }
    }
    if (others.empty()) return n;  // a single stop has nowhere else to go
    return FindNearestValue(others, value);
}

int Commonfun::RandomKeyByWeight(const Dictionary<int, int>& dic) {
    std::vector<int> keys, weights;
    for (const auto& [key, weight] : dic) {
        // Entries without a positive weight are dropped, while keys and weights stay matched by
        // position for KeyByWeight.
        if (weight <= 0) continue;
        keys.push_back(key);
        weights.push_back(weight);
    }
    if (keys.empty()) {
        LogBadInput("RandomKeyByWeight", "no positive weight");
        // This 0 is a fallback and looks the same as a real key 0.
        return 0;
    }
    return KeyByWeight(keys, weights);
}
