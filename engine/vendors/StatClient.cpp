/*
 * Keeps the analytics state in one object and sends every event through one queue, which Flush
 * empties from the front once the service has started. A line leaves the queue only after its
 * write succeeded, so events keep their order and a failed one is tried again with the next event.
 */
#include "engine/vendors/StatClient.h"

#include <deque>

#include "engine/assets/Files.h"
#include "engine/assets/Paths.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
struct State {
    bool started = false;
    std::deque<std::string> pending;
    std::size_t dropped = 0;
};
State& S() {
    static State s;
    return s;
}

bool Append(const std::string& line) {
    return Files::AppendText(StatClient::FilePath(), line + "\n");
}

// Writes the waiting events in order; stops at the first that cannot be written.
bool Flush() {
    State& s = S();
    while (!s.pending.empty()) {
        if (!Append(s.pending.front())) return false;
        s.pending.pop_front();
    }
    return true;
}
}  // namespace

bool StatClient::Init(const std::string& startRecord) {
    State& s = S();
    if (s.started) {
        Log::Info("StatClient: already started");
        return true;
    }
    // Set before anything is written: a failed write leaves the service started, and later events
    // retry the queue.
    s.started = true;
    bool ok = startRecord.empty() || Append(startRecord);
    if (s.dropped > 0)
        Log::Warning("StatClient: " + std::to_string(s.dropped) +
                     " events were dropped for lack of room before they could be written");
    // Flush stands first so that the waiting events are tried even when the start record failed.
    ok = Flush() && ok;
    if (!ok) Log::Error("StatClient: cannot write " + FilePath());
    return ok;
}

bool StatClient::Started() {
    return S().started;
}

bool StatClient::OnEvent(std::string line) {
    State& s = S();
    // The limit holds after the start too, while the file cannot be written: with 1000 waiting, a
    // new event pushes out the oldest and the count stays 1000.
    if (s.pending.size() >= kMaxPending) {
        s.pending.pop_front();
        ++s.dropped;
    }
    s.pending.push_back(std::move(line));
    // Started, the line goes out behind any earlier one that could not be written yet.
    return !s.started || Flush();
}

std::size_t StatClient::PendingCount() {
    return S().pending.size();
}

std::size_t StatClient::DroppedCount() {
    return S().dropped;
}

std::string StatClient::FilePath() {
    return Paths::DataDir() + "/" + std::string(kFileName);
}

void StatClient::Reset() {
    S() = State{};
}

}  // namespace engine
