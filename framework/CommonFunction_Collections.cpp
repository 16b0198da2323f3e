// Threshold lookups and the random choices over the shared engine::Random source.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "framework/CommonFunction.h"

// Turns random draws and list lookups into an index or a key. The index draws walk a list of
// rising thresholds and take the first one above a random number, so the width of each step is its
// chance. Plain weights first pass through ListIntToProgress, which gives the thresholds for that
// walk. The draws that check for empty input report it through LogBadInput and return 0.
void CommonFunction::LogBadInput(std::string_view operation, std::string_view what) {
    engine::Log::Error(std::string(operation) + ": called with " + std::string(what) +
                       ", using the default result");
}

int CommonFunction::RandomIndex(std::size_t count) {
    return engine::Random::Range(0, static_cast<int>(count));
}

// Expects rising thresholds and returns the last one not above value: {10, 20, 30} gives 1 for 20,
// 2 for 35 and -1 for 5. An empty list also gives -1.
int CommonFunction::GetIndexByList(const std::vector<int>& list, int value) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] > value) return static_cast<int>(i) - 1;
    return static_cast<int>(list.size()) - 1;
}

bool CommonFunction::RandomSucceed(float f) {
    return engine::Random::Range(0.f, 100.f) <= f;
}

float CommonFunction::RandomSwing(float target, float swing) {
    if (swing == 0.f) return target;
    return target + engine::Random::Range(-swing, swing);
}

int CommonFunction::RandomIndexByProgress(const std::vector<float>& list) {
    const float r = engine::Random::Range(0.f, 1.f);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] > r) return static_cast<int>(i);
    return 0;
}

// The list holds running totals, not separate weights: with {10, 30, 60}, a draw from 10 up to
// just under 30 gives index 1.
int CommonFunction::RandomIndexByWeight(const std::vector<int>& _list) {
    if (_list.empty()) {
        LogBadInput("RandomIndexByWeight", "an empty list");
        return 0;
    }
    const float r = engine::Random::Range(0.f, static_cast<float>(_list.back()));
    for (std::size_t i = 0; i < _list.size(); ++i)
        if (static_cast<float>(_list[i]) > r) return static_cast<int>(i);
    // Reached when no total exceeds r, for instance when they are all 0.
    return 0;
}

int CommonFunction::RandomIndexByWeight2(const std::vector<int>& _list) {
    return RandomIndexByProgress(ListIntToProgress(_list));
}

// Neither list may be empty and keys must be as long as weights, because neither is checked here.
int CommonFunction::KeyByWeight(const std::vector<int>& keys, const std::vector<int>& weights) {
    const std::vector<float> fractions = ListIntToProgress(weights);
    // All weights 0 make the fractions not-a-number: no comparison holds and the first key
    // comes out.
    const float r = engine::Random::Range(0.f, fractions.back());
    for (std::size_t i = 0; i < fractions.size(); ++i)
        if (fractions[i] > r) return keys[i];
    return keys.front();
}

int CommonFunction::RandomKeyByWeight(const Dictionary<int, int>& dic) {
    if (dic.empty()) {
        LogBadInput("RandomKeyByWeight", "an empty map");
        return 0;
    }
    return KeyByWeight(dic.Keys(), dic.Values());
}
