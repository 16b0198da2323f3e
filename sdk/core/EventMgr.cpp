/*
 * Keeps one list of listener records per text key and calls the key's records in order on a send.
 * Registering takes a record from the pool, stamps it with the next serial and appends it, so each
 * list stays sorted by serial; send relies on that order to find its place again after every call.
 * Removal also goes by serial and hands the record back to the pool. Nothing here locks, so the
 * lists, the pool and the counter must stay on one thread.
 */
#include "sdk/core/EventMgr.h"

#include <algorithm>

#include "sdk/core/CommFun.h"

namespace vantrel {

bool EventOwner::IsAlive() const {
    if (!tracked_) return true;
    auto life = life_.lock();
    // A token that can still be locked only shows that someone holds it, so its alive flag has to
    // be set as well.
    return life && life->alive;
}

// Leaves serial_ as it was; register_ stamps a new one before the record is listed again.
void EventData::destory() {
    eventHandler = nullptr;
    thisArg = nullptr;
    isOnce = false;
}

// SIZE limits the free records, not the listeners: a pool of 20 built without initCreate starts
// empty and later keeps up to 20 returned records.
EventPool::EventPool(int size, bool initCreate, bool isClean) : SIZE(size), _isClean(isClean) {
    if (initCreate && size > 0) {
        datas.reserve(static_cast<size_t>(size));
        for (int i = 0; i < size; ++i) datas.push_back(std::make_unique<EventData>());
    }
}

std::unique_ptr<EventData> EventPool::getData() {
    if (datas.empty()) return std::make_unique<EventData>();
    std::unique_ptr<EventData> data = std::move(datas.front());
    datas.erase(datas.begin());
    return data;
}

void EventPool::freeData(std::unique_ptr<EventData> data) {
    if (!data) return;
    // With SIZE 20 and 20 records free, a 21st is not stored and dies with the parameter.
    if (size() >= SIZE) return;
    if (_isClean) data->destory();
    datas.push_back(std::move(data));
}

void EventPool::freeAll() {
    if (_isClean)
        for (auto& data : datas) data->destory();
    datas.clear();
}

EventMgr& EventMgr::ins() {
    static EventMgr bus;
    return bus;
}

EventData* EventMgr::hasRegister(const EventList& list, const EventHandler& eventHandler,
                                 const EventOwner& thisArg) const {
    for (auto& data : list) {
        // A dead record never matches: its owner's address may already belong to a new object.
        if (data->IsAlive() && data->eventHandler == eventHandler && data->thisArg == thisArg) {
            return data.get();
        }
    }
    return nullptr;
}

void EventMgr::register_(std::string_view id, EventHandler eventHandler, EventOwner thisArg,
                         bool isOnce) {
    auto it = events.find(id);
    if (it == events.end()) {
        it = events.emplace(std::string(id), std::make_shared<EventList>()).first;
    }
    EventList& list = *it->second;
    if (!eventHandler) {
        CommFun::LogErr("EventMgr: a listener without a callback for " + std::string(id));
        return;
    }
    // Dead records do not count as duplicates, so a new owner at a reused address can register
    // while the old record is still listed.
    if (hasRegister(list, eventHandler, thisArg)) {
        CommFun::Log("重复注册:" + std::string(id));
        return;
    }
    std::unique_ptr<EventData> data = _dataPool.getData();
    data->eventHandler = std::move(eventHandler);
    data->thisArg = std::move(thisArg);
    data->isOnce = isOnce;
    // The counter is shared by all keys: registering under A, B, A gives 1, 2, 3, and A's list
    // holds 1, 3, still ascending. The first serial is 1, which leaves 0 free as send's starting
    // point.
    data->serial_ = ++nextSerial_;
    list.push_back(std::move(data));
}

void EventMgr::once(std::string_view id, EventHandler eventHandler, EventOwner thisArg) {
    register_(id, std::move(eventHandler), std::move(thisArg), true);
}

void EventMgr::unRegister(std::string_view id, const EventHandler& eventHandler,
                          EventOwner thisArg) {
    auto it = events.find(id);
    if (it == events.end()) return;
    EventList& list = *it->second;
    if (EventData* data = hasRegister(list, eventHandler, thisArg)) release(list, data->serial_);
}

void EventMgr::release(EventList& list, std::uint64_t serial) {
    auto pos = std::find_if(list.begin(), list.end(),
                            [serial](const auto& data) { return data->serial_ == serial; });
    if (pos == list.end()) return;
    // The record leaves the list before the pool clears it, and erase keeps the order of the rest,
    // which the binary search in send needs.
    std::unique_ptr<EventData> data = std::move(*pos);
    list.erase(pos);
    _dataPool.freeData(std::move(data));
}

void EventMgr::send(std::string_view id, const EventParam* param) {
    auto it = events.find(id);
    if (it == events.end()) return;
    const std::shared_ptr<EventList> list = it->second;
    // The walk remembers the registration number of the last listener it reached rather than a
    // position, so removals anywhere in the list never shift it onto the wrong listener.
    std::uint64_t reached = 0;
    for (;;) {
        // Finds the first serial above reached. With serials 3, 5, 8 and reached 5, the next is 8
        // even if the handler has just removed 3 and 5; a listener added meanwhile has a higher
        // serial and is found later.
        auto next = std::upper_bound(
            list->begin(), list->end(), reached,
            [](std::uint64_t serial, const auto& data) { return serial < data->serial_; });
        if (next == list->end()) break;
        EventData& data = **next;
        reached = data.serial_;
        if (!data.IsAlive()) {
            release(*list, reached);
            continue;
        }
        // The record may go back to the pool during the call: keep what is needed after it.
        const EventHandler handler = data.eventHandler;
        const bool isOnce = data.isOnce;
        handler(param);
        // Removing by serial does nothing if the handler has already unregistered itself, and
        // spares a new registration it made, which has another serial.
        if (isOnce) release(*list, reached);
    }
}

void EventMgr::destory() {
    // The records go with their lists instead of returning to the pool, and nextSerial_ counts on.
    events = {};
}

int EventMgr::listenerCount(std::string_view id) const {
    auto it = events.find(id);
    if (it == events.end()) return 0;
    // Dead records stay listed until a send reaches them, so this can be less than the list's
    // length.
    return static_cast<int>(std::count_if(it->second->begin(), it->second->end(),
                                          [](const auto& data) { return data->IsAlive(); }));
}

}  // namespace vantrel
