/*
 * Ties one Http request to a shared state: the completion holds only a weak reference, so it
 * cannot keep the state alive, and a state destroyed while still unfinished cancels its request.
 */
#include "engine/net/HttpOperation.h"

namespace engine {

struct HttpOperation::State {
    uint64_t id = 0;
    bool done = false;
    HttpResult result;
    ~State() {
        if (!done && id) Http::Cancel(id);
    }
};

HttpOperation::HttpOperation(HttpRequest request) : state_(std::make_shared<State>()) {
    std::weak_ptr<State> weak = state_;
    state_->id = Http::Send(std::move(request), [weak](const HttpResult& r) {
        if (auto s = weak.lock()) {
            s->result = r;
            s->done = true;
        }
    });
}

bool HttpOperation::Ready() const {
    return state_->done;
}
const HttpResult& HttpOperation::Result() const {
    return state_->result;
}
uint64_t HttpOperation::id() const {
    return state_->id;
}

}  // namespace engine
