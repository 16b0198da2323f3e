#include "engine/render/RowWorkers.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::detail {

namespace {

// Enough to take most of a frame's large draws off one core, few enough to leave the others be.
constexpr int kMaxWorkers = 7;

// Set while a part runs on this thread: a call from inside it runs there.
thread_local bool t_inPart = false;

class Workers {
  public:
    Workers() {
        const unsigned cores = std::thread::hardware_concurrency();
        const int n = std::clamp(static_cast<int>(cores) - 1, 0, kMaxWorkers);
        for (int i = 0; i < n; ++i) threads_.emplace_back([this] { Loop(); });
    }

    int count() const { return static_cast<int>(threads_.size()); }

    void Run(int count, const std::function<void(int, int)>& rows) {
        // one job at a time: a second thread drawing waits instead of replacing the job
        std::lock_guard<std::mutex> one(run_);
        {
            std::lock_guard<std::mutex> lock(m_);
            job_ = &rows;
            rows_ = count;
            // More parts than threads: rows of a turned sprite differ in length.
            parts_ = std::min(count, 2 * (static_cast<int>(threads_.size()) + 1));
            next_ = 0;
            finished_ = 0;
            ++generation_;
        }
        wake_.notify_all();
        RunParts();
        std::unique_lock<std::mutex> lock(m_);
        done_.wait(lock, [this] { return finished_ == parts_; });
        job_ = nullptr;
    }

  private:
    void Loop() {
        std::uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_);
                wake_.wait(lock, [&] { return generation_ != seen; });
                seen = generation_;
            }
            RunParts();
        }
    }

    // Takes parts until none is left; the job stays in place until every part is finished.
    void RunParts() {
        for (;;) {
            const std::function<void(int, int)>* job;
            int from, to;
            {
                std::lock_guard<std::mutex> lock(m_);
                if (!job_ || next_ >= parts_) return;
                const int part = next_++;
                job = job_;
                from = static_cast<int>(static_cast<long long>(rows_) * part / parts_);
                to = static_cast<int>(static_cast<long long>(rows_) * (part + 1) / parts_);
            }
            t_inPart = true;
            (*job)(from, to);
            t_inPart = false;
            std::lock_guard<std::mutex> lock(m_);
            if (++finished_ == parts_) done_.notify_all();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex run_, m_;
    std::condition_variable wake_, done_;
    const std::function<void(int, int)>* job_ = nullptr;
    int rows_ = 0, parts_ = 0, next_ = 0, finished_ = 0;
    std::uint64_t generation_ = 0;
};

Workers& TheWorkers() {
    // never destroyed: its threads wait for work until the process ends
    static Workers* workers = new Workers();
    return *workers;
}

}  // namespace

void ForRowParts(int count, const std::function<void(int from, int to)>& rows) {
    if (count <= 0) return;
    if (count < 2 || t_inPart || TheWorkers().count() == 0) {
        rows(0, count);
        return;
    }
    TheWorkers().Run(count, rows);
}

int RowWorkerCount() {
    return TheWorkers().count();
}

}  // namespace engine::detail
