/*
 * Holds named task queues in one locked registry, each queue with a lock of its own. Posting
 * appends under the queue's lock, and draining takes the whole list under that lock but runs it
 * after release. Queues are created on first use and not removed here, so references from Named
 * stay valid.
 */
#include "engine/core/TaskQueue.h"

#include <deque>
#include <exception>
#include <map>
#include <memory>

#include "engine/core/Log.h"

namespace engine {
namespace {
struct Registry {
    std::mutex mutex;
    std::deque<std::unique_ptr<TaskQueue>> queues;  // stable addresses
    std::map<std::string, TaskQueue*> byName;
};
Registry& Queues() {
    static Registry* registry = new Registry;  // outlives static destruction order
    return *registry;
}
}  // namespace

TaskQueue::TaskQueue(std::string name) : name_(std::move(name)) {}

void TaskQueue::Post(std::function<void()> task) {
    // Empty functions are dropped here, because calling one in Drain would throw.
    if (!task) return;
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

size_t TaskQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapping lets a task post to its own queue without deadlocking on the mutex; the new
        // task lands in the emptied list.
        batch.swap(tasks_);
    }
    for (auto& task : batch) {
        try {
            task();
        } catch (const std::exception& e) {
            Log::Error("Exception in task of queue " + name_ + ": " + e.what());
        } catch (...) {
            Log::Error("Unknown exception in task of queue " + name_);
        }
    }
    return batch.size();
}

size_t TaskQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

TaskQueue& TaskQueue::Main() {
    return Named("main");
}

TaskQueue& TaskQueue::Named(const std::string& name) {
    auto& r = Queues();
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(name);
    if (it != r.byName.end()) return *it->second;
    r.queues.push_back(std::make_unique<TaskQueue>(name));
    r.byName[name] = r.queues.back().get();
    return *r.queues.back();
}

void TaskQueue::DrainAll() {
    std::vector<TaskQueue*> queues;
    {
        auto& r = Queues();
        std::lock_guard lock(r.mutex);
        for (auto& q : r.queues) queues.push_back(q.get());
    }
    // Runs without the registry lock, so tasks may call Named. A queue they create is missing from
    // this snapshot and waits for the next pass, but a task posted to a later queue in it still
    // runs in this one.
    for (auto* q : queues) q->Drain();
}

// Clears waiting tasks only; a batch that Drain has already taken still runs.
void TaskQueue::DiscardAll() {
    auto& r = Queues();
    std::lock_guard lock(r.mutex);
    for (auto& q : r.queues) {
        std::lock_guard qlock(q->mutex_);
        q->tasks_.clear();
    }
}

}  // namespace engine
