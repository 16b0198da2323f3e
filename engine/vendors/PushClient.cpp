/*
 * Records each tag and answers it from a queue of scripted pairs. AddTag fixes its answer during
 * the call and posts the callback with it, so a script added afterwards serves a later call.
 */
#include "engine/vendors/PushClient.h"

namespace engine {

namespace {

struct State {
    std::deque<std::pair<int, int>> scripts;
    std::vector<std::string> tags;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

TaskQueue& PushClient::MainThreadQueue() {
    static TaskQueue& queue = TaskQueue::Named(kQueueName);
    return queue;
}

void PushClient::AddTag(const std::string& tag, TagCallback callback) {
    S().tags.push_back(tag);
    std::pair<int, int> answer{0, 0};
    if (!S().scripts.empty()) {
        answer = S().scripts.front();
        S().scripts.pop_front();
    }
    // The script is already used up here: with (1, 5) and (2, 6) queued, a first call without a
    // callback leaves (2, 6) for the second.
    if (!callback) return;
    MainThreadQueue().Post(
        [callback = std::move(callback), answer] { callback(answer.first, answer.second); });
}

void PushClient::ScriptAddTag(int a, int b) {
    S().scripts.emplace_back(a, b);
}

const std::vector<std::string>& PushClient::Tags() {
    return S().tags;
}

void PushClient::_reset() {
    S().scripts.clear();
    S().tags.clear();
}

}  // namespace engine
