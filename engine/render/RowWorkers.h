#pragma once
// A few worker threads that share the rows of one large software draw (or a batch of new art to
// rasterise) with the main thread.
// Each row is written by one thread only, and the call returns when every row is done, so the
// pixels are the same as drawn on one thread.
#include <functional>

namespace engine::detail {

// Runs `rows(from, to)` over [0, count) in parts, some on the workers, and waits for all of them.
// Small counts, a machine with one core, or a call from inside a part run on the calling thread.
void ForRowParts(int count, const std::function<void(int from, int to)>& rows);

// Worker threads in use (0: everything runs on the calling thread).
int RowWorkerCount();

}  // namespace engine::detail
