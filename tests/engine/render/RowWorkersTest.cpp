// The row workers that share large software draws: every row runs once, the call returns only
// when all are done, and a call made from inside a part runs on its own thread.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine/render/RowWorkers.h"

using namespace engine;

namespace {

TEST(RowWorkers, EveryRowRunsOnceBeforeTheCallReturns) {
    for (int count : {0, 1, 2, 7, 100, 1280}) {
        std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
        detail::ForRowParts(count, [&](int from, int to) {
            ASSERT_LE(0, from);
            ASSERT_LE(from, to);
            ASSERT_LE(to, count);
            for (int y = from; y < to; ++y) runs[static_cast<size_t>(y)].fetch_add(1);
        });
        for (int y = 0; y < count; ++y)
            EXPECT_EQ(runs[static_cast<size_t>(y)].load(), 1) << "row " << y << " of " << count;
    }
}

TEST(RowWorkers, ACallFromInsideAPartRunsThereWithoutWaiting) {
    std::atomic<int> inner{0};
    detail::ForRowParts(64, [&](int from, int to) {
        detail::ForRowParts(to - from, [&](int a, int b) { inner.fetch_add(b - a); });
    });
    EXPECT_EQ(inner.load(), 64);
}

TEST(RowWorkers, BackToBackCallsDoNotMixTheirRows) {
    for (int round = 0; round < 200; ++round) {
        const int count = 10 + round % 37;
        std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
        detail::ForRowParts(count, [&](int from, int to) {
            for (int y = from; y < to; ++y) runs[static_cast<size_t>(y)].fetch_add(1);
        });
        for (int y = 0; y < count; ++y) ASSERT_EQ(runs[static_cast<size_t>(y)].load(), 1);
    }
}

}  // namespace
