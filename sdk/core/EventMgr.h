#pragma once
// The SDK's process-wide publish/subscribe bus: listeners register under a text key (the
// EVENT_KEY constants) with their owner, and a send calls the key's listeners at once, in
// registration order. Listener records are pooled. Main thread only.
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "sdk/core/EVENT_KEY.h"

namespace vantrel {

// The argument record of one event: three untyped slots, filled as the key defines.
struct EventParam {
    std::any p1;
    std::any p2;
    std::any p3;
};

// A listener; it receives nullptr when the send passed no record.
using EventHandler = engine::Delegate<void(const EventParam*)>;

// The owner of a listener (`thisArg`): part of the listener's identity. An engine object as
// owner ties the listener to it: once the object is destroyed the listener is never called.
class EventOwner {
  public:
    EventOwner() = default;
    EventOwner(std::nullptr_t) {}  // NOLINT: implicit, like a pointer
    template <class T>
    EventOwner(const T* owner) {  // NOLINT: implicit, like a pointer
        if constexpr (std::is_polymorphic_v<T>) {
            key_ = dynamic_cast<const void*>(owner);
        } else {
            key_ = owner;
        }
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            if (owner) {
                life_ = owner->LifeToken();
                tracked_ = true;
            }
        }
    }

    const void* get() const { return key_; }
    // False once an engine object owner has been destroyed; other owners always live.
    bool IsAlive() const;
    bool operator==(const EventOwner& o) const { return key_ == o.key_; }

  private:
    const void* key_ = nullptr;
    std::weak_ptr<engine::detail::LifeToken> life_;
    bool tracked_ = false;
};

// One listener record.
struct EventData {
    EventHandler eventHandler;
    EventOwner thisArg;
    bool isOnce = false;

    // Empties the three fields.
    void destory();
    // Both the callback's target and the owner still exist.
    bool IsAlive() const { return eventHandler.IsAlive() && thisArg.IsAlive(); }

  private:
    friend class EventMgr;
    // Registration number: increases along a key's list, so a send knows where it is even
    // when the list changes under it.
    std::uint64_t serial_ = 0;
};

// A free list of listener records.
class EventPool {
  public:
    explicit EventPool(int size = 10, bool initCreate = false, bool isClean = true);

    // The first free record, or a new one when none is free.
    std::unique_ptr<EventData> getData();
    // Keeps the record for reuse unless SIZE records are already free (then it is dropped).
    void freeData(std::unique_ptr<EventData> data);
    // Empties (when cleaning) and drops every free record.
    void freeAll();
    // The number of free records.
    int size() const { return static_cast<int>(datas.size()); }

  private:
    std::vector<std::unique_ptr<EventData>> datas;
    int SIZE;
    bool _isClean;
};

class EventMgr {
  public:
    using EventList = std::vector<std::unique_ptr<EventData>>;

    // The one bus of the process, created on first use.
    static EventMgr& ins();

    // Adds a listener at the end of the key's list. An equal callback with the same owner is
    // refused (debug log "重复注册:" and the key), whatever `isOnce`; an empty callback is
    // refused with an error log.
    void register_(std::string_view id, EventHandler eventHandler, EventOwner thisArg = {},
                   bool isOnce = false);
    // register_ with isOnce: removed after its first call.
    void once(std::string_view id, EventHandler eventHandler, EventOwner thisArg = {});
    // Removes the listener with an equal callback and the same owner; anything not
    // registered is ignored.
    void unRegister(std::string_view id, const EventHandler& eventHandler, EventOwner thisArg = {});
    // Calls the key's listeners with `param` before returning. Listeners added during the send
    // are called when the walk reaches them, ones removed before it reaches them are not, and
    // no other listener is skipped or called twice. Listeners whose owner or target is gone
    // are dropped unheard. A listener's failure is not caught: it ends the send.
    void send(std::string_view id, const EventParam* param = nullptr);
    void send(std::string_view id, const EventParam& param) { send(id, &param); }

    // The first live record of the list with an equal callback and the same owner, or nullptr.
    EventData* hasRegister(const EventList& events, const EventHandler& eventHandler,
                           const EventOwner& thisArg) const;
    // Drops every listener at once (a send in progress finishes on the old lists).
    void destory();

    // The key's live listener count (0 for a key never registered).
    int listenerCount(std::string_view id) const;

  private:
    EventMgr() = default;
    // Removes the record with this registration number, if still listed, into the pool.
    void release(EventList& list, std::uint64_t serial);

    EventPool _dataPool{20, false, true};
    // Lists are shared so that a send keeps walking its list even if destory() replaces the map.
    std::map<std::string, std::shared_ptr<EventList>, std::less<>> events;
    std::uint64_t nextSerial_ = 0;
};

}  // namespace vantrel
