#pragma once
// Destroys its own object when the event named after its DestoryEvent is dispatched.
#include <any>
#include <cstdint>
#include <string>

#include "framework/MyComponent.h"

enum class DestoryEvent : int32_t {
    none = 0,
    重启销毁 = 2,
    EntryGame = 3,
    EntryMain = 4,
    GuideFinger = 5,
};

class DestoryManager : public MyComponent {
  public:
    DestoryEvent m_Event = DestoryEvent::none;
    bool isregisterEvent = false;

    void RegistEvent() override;
    void RemoveEvent() override;
    void MyDestroy(const std::any& obj);

    // Dispatches the event named after `m_event` with no payload.
    static void DispathEvent(DestoryEvent m_event);
    // The event name of a member is its name as written; other values give their number.
    static std::string EventName(DestoryEvent m_event);
};
