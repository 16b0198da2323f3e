/*
 * Routes a text to the handlers bound on scene objects. Bind fills a list of component, method and
 * handler, and Send posts a task to the activity's main-thread queue. Deliver matches that list
 * when the task runs, not when the message is sent, so a handler bound in between still receives
 * it.
 */
#include "engine/android/AndroidMessages.h"

#include <mutex>
#include <utility>
#include <vector>

#include "engine/android/AndroidActivity.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

struct Binding {
    Ref<Component> receiver;
    std::string method;
    AndroidMessages::Handler handler;
};

// Touched on the main thread only: Send merely queues.
std::vector<Binding>& Bindings() {
    static std::vector<Binding> bindings;
    return bindings;
}

void Deliver(const std::string& objectName, const std::string& method, const std::string& message) {
    std::vector<Binding>& bindings = Bindings();
    // Ended components are dropped first because the loop below dereferences every receiver
    // without a check.
    std::erase_if(bindings, [](const Binding& b) { return !b.receiver; });
    // Copied first: a handler may bind or be destroyed while the message goes round.
    std::vector<AndroidMessages::Handler> handlers;
    for (const Binding& b : bindings) {
        if (b.method == method && b.receiver->gameObject() &&
            b.receiver->gameObject()->name() == objectName)
            handlers.push_back(b.handler);
    }
    if (handlers.empty()) {
        Log::Warning("AndroidMessages: no object " + objectName + " takes " + method);
        return;
    }
    for (const auto& handler : handlers) handler(message);
}

}  // namespace

void AndroidMessages::Bind(Ref<Component> receiver, std::string method, Handler handler) {
    // An empty std::function would throw when Deliver calls it, so none is stored; passing one
    // leaves an earlier binding in place.
    if (!receiver || !handler) return;
    std::vector<Binding>& bindings = Bindings();
    for (Binding& b : bindings) {
        if (b.receiver == receiver && b.method == method) {
            b.handler = std::move(handler);
            return;
        }
    }
    bindings.push_back(Binding{receiver, std::move(method), std::move(handler)});
}

void AndroidMessages::Send(std::string objectName, std::string method, std::string message) {
    // The strings move into the task, which then owns them and does not depend on the sender's
    // lifetime.
    AndroidActivity::MainThreadQueue().Post(
        [objectName = std::move(objectName), method = std::move(method),
         message = std::move(message)] { Deliver(objectName, method, message); });
}

void AndroidMessages::Reset() {
    Bindings().clear();
}

}  // namespace engine
