#pragma once
// An HTTP request a routine can wait for: `HttpResult r = co_await HttpOperation(request);`
// Dropping the last copy before it finishes cancels the request.
#include <memory>

#include "engine/net/Http.h"

namespace engine {

class HttpOperation {
  public:
    explicit HttpOperation(HttpRequest request);
    bool Ready() const;
    const HttpResult& Result() const;
    uint64_t id() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace engine
