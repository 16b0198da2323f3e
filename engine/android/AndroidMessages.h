#pragma once
// Text messages from the Android side to a named handler of a scene object, as the phone
// engine delivers them: addressed by object name and method name, always on the main thread
// (the activity's task queue), whatever thread sent them.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class AndroidMessages {
  public:
    AndroidMessages() = delete;

    using Handler = std::function<void(const std::string& message)>;

    // The component's handler of messages to `method`; the binding ends with the component.
    // Binding the same component and method again replaces the handler.
    static void Bind(Ref<Component> receiver, std::string method, Handler handler);

    // Any thread: queued for the next drain of AndroidActivity::MainThreadQueue, then handed
    // to every live handler of `method` bound on an object named `objectName`. A message
    // nobody takes is dropped with a warning, as the phone engine does.
    static void Send(std::string objectName, std::string method, std::string message);

    // Forgets every binding (a fresh process); queued messages find nobody.
    static void Reset();
};

}  // namespace engine
