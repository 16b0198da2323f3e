/*
 * Ties an object's lifetime to a named event: registering binds MyDestroy under the name of
 * m_Event, and DispathEvent with the same value then reaches it through the shared DispathMethod
 * tables. m_Event has to stay unchanged from registering to removing, because both build the name
 * from its current value.
 */
#include "framework/DestoryManager.h"

#include "engine/core/GameObject.h"
#include "framework/DispathMethod.h"

std::string DestoryManager::EventName(DestoryEvent m_event) {
    switch (m_event) {
        case DestoryEvent::none:
            return "none";
        case DestoryEvent::重启销毁:
            return "重启销毁";
        case DestoryEvent::EntryGame:
            return "EntryGame";
        case DestoryEvent::EntryMain:
            return "EntryMain";
        case DestoryEvent::GuideFinger:
            return "GuideFinger";
    }
    // Reached by values without an enumerator: 1 gives "1".
    return std::to_string(static_cast<int32_t>(m_event));
}

void DestoryManager::RegistEvent() {
    if (m_Event == DestoryEvent::none || isregisterEvent) return;
    DispathMethod::registerEvent(
        EventName(m_Event), DispathMethod::MethodDelgate::Bind(this, &DestoryManager::MyDestroy));
    isregisterEvent = true;
}

void DestoryManager::RemoveEvent() {
    if (m_Event == DestoryEvent::none) return;
    // Bind makes a new delegate here; removal still works because handlers are matched by
    // equality.
    DispathMethod::removeEvent(
        EventName(m_Event), DispathMethod::MethodDelgate::Bind(this, &DestoryManager::MyDestroy));
    isregisterEvent = false;
}

void DestoryManager::MyDestroy(const std::any& /*obj*/) {
    engine::Object::Destroy(gameObject());
}

void DestoryManager::DispathEvent(DestoryEvent m_event) {
    DispathMethod::dispathEvent(EventName(m_event), std::any{});
}
