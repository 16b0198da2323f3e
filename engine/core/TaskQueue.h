#pragma once
// Main-thread task queues: any thread posts, the frame loop drains each queue once per
// frame in post order. Native and vendor callbacks enter the game through these.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class TaskQueue {
  public:
    explicit TaskQueue(std::string name);
    void Post(std::function<void()> task);
    // Runs what was queued before the call; tasks posted while draining wait for the next
    // drain. A throwing task is logged and the rest still run. Returns the count run.
    size_t Drain();
    size_t Pending() const;
    const std::string& name() const { return name_; }

    // The engine's own queue.
    static TaskQueue& Main();
    // A queue by name, created on first use and drained by the frame loop from then on.
    static TaskQueue& Named(const std::string& name);
    // Drains every registered queue in creation order (the frame loop's queue pass).
    static void DrainAll();
    // Drops every queued task (test reset).
    static void DiscardAll();

  private:
    std::string name_;
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace engine
