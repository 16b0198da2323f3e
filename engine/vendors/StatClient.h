#pragma once
// Desktop stand-in of the analytics service. Until it is started (after the player's privacy
// consent) it writes nothing: the events it is given wait in memory, the oldest dropped beyond
// kMaxPending. Init writes the start record and then the waiting events; from then on every
// event is one JSON line appended to kFileName in the data folder, for a developer to read.
// Main thread only.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class StatClient {
  public:
    static constexpr std::string_view kFileName = "analytics.jsonl";
    static constexpr std::size_t kMaxPending = 1000;

    // Starts the service: `startRecord` (one JSON object, none when empty) and then the
    // waiting events go to the file. A second start only logs. False when the file could not
    // be written; the events that could not be written stay waiting.
    static bool Init(const std::string& startRecord);
    static bool Started();

    // One event, a JSON object on one line. Before the start it waits; after it, false when
    // the line could not be appended.
    [[nodiscard]] static bool OnEvent(std::string line);

    // Events waiting (for the start, or for a file that could not be written), and how many
    // were dropped for lack of room.
    static std::size_t PendingCount();
    static std::size_t DroppedCount();
    // The file the events go to (in the data folder as it is now).
    static std::string FilePath();

    // Not started, nothing waiting (tests).
    static void Reset();
};

}  // namespace engine
