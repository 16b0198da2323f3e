/*
 * Checks the event bus, which hands an optional parameter record to the listeners of a text key,
 * and the pool that recycles listener records. Key, callback and owner together identify a
 * listener, which decides what is a duplicate and what an unregister finds. Many cases change the
 * list, destroy an owner or throw while a send is running, then compare call orders. The bus is
 * one shared instance, so the fixture empties it before and after each test.
 */
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "sdk/core/EventMgr.h"
#include "tests/sdk/core/SdkCoreFixture.h"

namespace {

using vantrel::EVENT_KEY;
using vantrel::EventHandler;
using vantrel::EventMgr;
using vantrel::EventParam;

// A subscriber component: its method is the listener, so equal callbacks are (object, method).
class Listener : public engine::Component {
  public:
    void OnEvent(const EventParam* param) {
        ++calls;
        // Keeps the address only: tests may compare it, but must not read through it once the
        // sender's record is gone.
        lastParam = param;
    }
    int calls = 0;
    const EventParam* lastParam = nullptr;
};

class EventMgrTest : public sdk_test::SdkCoreFixture {
  protected:
    void SetUp() override {
        SdkCoreFixture::SetUp();
        // Comes after the base setup, and in TearDown before the base teardown, so listeners are
        // dropped while the fixture they may rely on is still up.
        EventMgr::ins().destory();
    }
    void TearDown() override {
        EventMgr::ins().destory();
        SdkCoreFixture::TearDown();
    }
    Listener* NewListener(const std::string& name) {
        return engine::GameObject::Create(name)->AddComponent<Listener>();
    }
    // Each call builds a new handler, but two for the same object and method compare equal, so a
    // test can unregister with a fresh one.
    static EventHandler Method(Listener* l) { return EventHandler::Bind(l, &Listener::OnEvent); }
    EventMgr& bus = EventMgr::ins();
};

// Has to be a macro, because # turns the argument itself into text: LV_UP compares
// EVENT_KEY::LV_UP with "LV_UP".
#define EXPECT_KEY_IS_ITS_NAME(key) EXPECT_EQ(EVENT_KEY::key, #key)

// Listeners are found by the text of the key, so a sender using the literal meets one using the
// constant only while both agree. The list is kept by hand; a new key is covered once it is added
// here.
TEST_F(EventMgrTest, EveryKeyEqualsItsName) {
    EXPECT_KEY_IS_ITS_NAME(INIT_OVER);
    EXPECT_KEY_IS_ITS_NAME(PLAY_SOUND);
    EXPECT_KEY_IS_ITS_NAME(SAFE_CTRL);
    EXPECT_KEY_IS_ITS_NAME(LEVEL_START);
    EXPECT_KEY_IS_ITS_NAME(UPDATE_DAILY_ADCT);
    EXPECT_KEY_IS_ITS_NAME(UPDATE_STEP_PROGRESS);
    EXPECT_KEY_IS_ITS_NAME(RB_ITEM_CLICK);
    EXPECT_KEY_IS_ITS_NAME(UPDATE_RED_BALANCE);
    EXPECT_KEY_IS_ITS_NAME(UPDATE_APPRENTICE_BALANCE);
    EXPECT_KEY_IS_ITS_NAME(DZP_REWARDS_TO_GAME);
    EXPECT_KEY_IS_ITS_NAME(CONFIG_UPDATE);
    EXPECT_KEY_IS_ITS_NAME(GAME_PRELOAD_COMPLETED);
    EXPECT_KEY_IS_ITS_NAME(HOURLY_TX_CLICK);
    EXPECT_KEY_IS_ITS_NAME(ON_PAUSE);
    EXPECT_KEY_IS_ITS_NAME(ON_RESUME);
    EXPECT_KEY_IS_ITS_NAME(GM_ECPM_UPDATE);
    EXPECT_KEY_IS_ITS_NAME(ON_NEXT_GUIDE_LEVEL);
    EXPECT_KEY_IS_ITS_NAME(ON_JUMP_LEVEL);
    EXPECT_KEY_IS_ITS_NAME(LV_UP);
    EXPECT_KEY_IS_ITS_NAME(UI_SHOW);
    EXPECT_KEY_IS_ITS_NAME(UI_HIDE);
    EXPECT_KEY_IS_ITS_NAME(CLEAR_PROP);
    EXPECT_KEY_IS_ITS_NAME(SHOW_NATIVE_AD);
    EXPECT_KEY_IS_ITS_NAME(TIMER_TRIGGER);
    EXPECT_KEY_IS_ITS_NAME(TX_SUC);
    EXPECT_KEY_IS_ITS_NAME(APP_DOWNLOAD_PROGRESS);
    EXPECT_KEY_IS_ITS_NAME(LANGUAGE_UPDATE);
    EXPECT_KEY_IS_ITS_NAME(UPDATE_CQG);
    EXPECT_KEY_IS_ITS_NAME(UPDATE_USERINFO);
    EXPECT_KEY_IS_ITS_NAME(SHOW_LOADINGVIEW);
    EXPECT_KEY_IS_ITS_NAME(WENLIX_VERIF_SUCC);
    EXPECT_KEY_IS_ITS_NAME(AB_CHANGED);
    EXPECT_KEY_IS_ITS_NAME(PAUSE_BGM);
    EXPECT_KEY_IS_ITS_NAME(RESUME_BGM);
    EXPECT_KEY_IS_ITS_NAME(CHILD_COUNT_CHANGED);
    EXPECT_KEY_IS_ITS_NAME(GET_IDFA);
    EXPECT_KEY_IS_ITS_NAME(REQUEST_PERSSION);
}

TEST_F(EventMgrTest, DuplicateRegistrationIsRefusedAndLogged) {
    Listener* a = NewListener("a");
    Listener* other = NewListener("other");
    bus.register_(EVENT_KEY::LV_UP, Method(a), a);
    bus.register_(EVENT_KEY::LV_UP, Method(a), a);
    bus.once(EVENT_KEY::LV_UP, Method(a), a);  // a different isOnce is still the same listener
    EXPECT_TRUE(Logged("重复注册:LV_UP"));
    // Three attempts leave one listener, since key, callback and owner match and isOnce is not
    // compared.
    EXPECT_EQ(bus.listenerCount(EVENT_KEY::LV_UP), 1);

    // The same callback under another owner is a listener of its own.
    bus.register_(EVENT_KEY::LV_UP, Method(a), other);
    EXPECT_EQ(bus.listenerCount(EVENT_KEY::LV_UP), 2);

    bus.send(EVENT_KEY::LV_UP);
    // The method is reached once for each of its two owners.
    EXPECT_EQ(a->calls, 2);
    bus.send(EVENT_KEY::LV_UP);  // the refused once-registration did not turn it into a once
    EXPECT_EQ(a->calls, 4);
}

TEST_F(EventMgrTest, ClosuresAreNewIdentitiesUnlessTheSameDelegateIsReused) {
    int calls = 0;
    // Copies of kept share one identity, so its second registration is refused. The lambda further
    // down has the same body but becomes a new delegate, hence two listeners, and removing kept
    // leaves one call.
    EventHandler kept = [&calls](const EventParam*) { ++calls; };
    bus.register_(EVENT_KEY::UI_SHOW, kept);
    bus.register_(EVENT_KEY::UI_SHOW, kept);
    bus.register_(EVENT_KEY::UI_SHOW, [&calls](const EventParam*) { ++calls; });
    EXPECT_EQ(bus.listenerCount(EVENT_KEY::UI_SHOW), 2);
    bus.unRegister(EVENT_KEY::UI_SHOW, kept);
    bus.send(EVENT_KEY::UI_SHOW);
    EXPECT_EQ(calls, 1);
}

TEST_F(EventMgrTest, OnceListenerIsCalledOnlyOnce) {
    Listener* a = NewListener("a");
    Listener* b = NewListener("b");
    bus.once(EVENT_KEY::INIT_OVER, Method(a), a);
    bus.register_(EVENT_KEY::INIT_OVER, Method(b), b);
    bus.send(EVENT_KEY::INIT_OVER);
    bus.send(EVENT_KEY::INIT_OVER);
    EXPECT_EQ(a->calls, 1);
    EXPECT_EQ(b->calls, 2);
    EXPECT_EQ(bus.listenerCount(EVENT_KEY::INIT_OVER), 1);
}

TEST_F(EventMgrTest, OnceListenerThatUnregistersItselfIsNotReleasedTwice) {
    int calls = 0;
    EventHandler self;
    // Captures by reference, because self is still empty while the lambda is being built.
    // Unregistering frees the record during its own call, and the new listener may receive that
    // same record, so the once-removal after the call must not mistake it for the old one.
    self = [&](const EventParam*) {
        ++calls;
        bus.unRegister("K", self);
        bus.register_("K", [](const EventParam*) {});  // may reuse the record just freed
    };
    bus.once("K", self);
    bus.send("K");
    EXPECT_EQ(calls, 1);
    // The listener registered during the call survived the once-removal of the first one.
    EXPECT_EQ(bus.listenerCount("K"), 1);
}

// Listeners A, B, C on one key; one of them changes the list while the send walks it.
TEST_F(EventMgrTest, ChangesDuringSendNeitherSkipNorRepeat) {
    struct Case {
        const char* what;
        int actor;                 // index of the listener that acts when called
        std::vector<int> removes;  // listeners it unregisters
        bool addsNew;              // it registers a new listener D
        std::string expected;      // call order of this send
        std::string nextSend;      // call order of the following send
    };
    // Removing the current or an earlier listener shifts the rest down, so a plain index would
    // skip one: in "A removes itself" B moves to slot 0 and must still be called. A listener
    // removed before its turn gets no call, and one added at the end is called in the same send.
    const Case cases[] = {
        {"A removes itself", 0, {0}, false, "ABC", "BC"},
        {"B removes itself", 1, {1}, false, "ABC", "AC"},
        {"B removes A (earlier)", 1, {0}, false, "ABC", "BC"},
        {"A removes C (later)", 0, {2}, false, "AB", "AB"},
        {"B removes A and C", 1, {0, 2}, false, "AB", "B"},
        {"A removes B and C", 0, {1, 2}, false, "A", "A"},
        {"C removes A and B", 2, {0, 1}, false, "ABC", "C"},
        {"A adds D", 0, {}, true, "ABCD", "ABCD"},
        {"C adds D", 2, {}, true, "ABCD", "ABCD"},
        {"B removes itself and adds D", 1, {1}, true, "ABCD", "ACD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Handlers of the previous round hold references to locals that are gone, so they must
        // leave the bus before anything is sent.
        bus.destory();
        std::string order;
        // Limits the change to the first send, so the second one shows the list it left behind.
        bool acted = false;
        EventHandler handlers[4];
        for (int i = 0; i < 4; ++i) {
            handlers[i] = [&, i](const EventParam*) {
                order += static_cast<char>('A' + i);
                if (i != c.actor || acted) return;
                acted = true;
                for (int r : c.removes) bus.unRegister("K", handlers[r]);
                if (c.addsNew) bus.register_("K", handlers[3]);
            };
        }
        for (int i = 0; i < 3; ++i) bus.register_("K", handlers[i]);
        bus.send("K");
        EXPECT_EQ(order, c.expected);
        order.clear();
        bus.send("K");
        EXPECT_EQ(order, c.nextSend);
    }
}

TEST_F(EventMgrTest, ListenerAddedDuringSendIsCalledInThatSend) {
    std::string order;
    EventHandler late = [&](const EventParam*) { order += "L"; };
    bus.register_("X", [&](const EventParam*) {
        order += "X";
        // late lives outside the lambda, so both attempts register the same delegate and the
        // second counts as a duplicate.
        bus.register_("X", late);
    });
    bus.send("X");
    EXPECT_EQ(order, "XL");
    order.clear();
    bus.send("X");  // the adding listener is refused as a duplicate now: one L
    EXPECT_EQ(order, "XL");
}

TEST_F(EventMgrTest, GoneOwnerIsSkippedAndDropped) {
    Listener* owner = NewListener("owner");
    Listener* live = NewListener("live");
    int closureCalls = 0;
    // Would read freed memory if called after its owner died (ASan catches it).
    bus.register_(
        EVENT_KEY::ON_PAUSE,
        [owner, &closureCalls](const EventParam*) { closureCalls += owner->calls + 1; }, owner);
    bus.register_(EVENT_KEY::ON_PAUSE, Method(owner), owner);
    bus.register_(EVENT_KEY::ON_PAUSE, Method(live), live);
    bus.send(EVENT_KEY::ON_PAUSE);
    // The closure runs before the owner's own method, while owner->calls is still 0, so it adds 0
    // + 1.
    EXPECT_EQ(closureCalls, 1);

    engine::Object::DestroyImmediate(owner->gameObject());
    EXPECT_EQ(bus.listenerCount(EVENT_KEY::ON_PAUSE), 1);
    bus.send(EVENT_KEY::ON_PAUSE);
    EXPECT_EQ(closureCalls, 1);
    EXPECT_EQ(live->calls, 2);
}

TEST_F(EventMgrTest, ListenerWhoseTargetIsGoneIsSkippedWhateverTheOwner) {
    Listener* target = NewListener("target");
    // Bind keeps the object with the callback, so the bus can tell that the target is gone even
    // with no owner to ask. A closure around a raw pointer would give it no such hint.
    bus.register_(EVENT_KEY::ON_RESUME, Method(target));  // no owner
    engine::Object::DestroyImmediate(target->gameObject());
    bus.send(EVENT_KEY::ON_RESUME);  // must not touch the freed component
    EXPECT_EQ(bus.listenerCount(EVENT_KEY::ON_RESUME), 0);
}

TEST_F(EventMgrTest, ParamIsHandedToEveryListenerAsSent) {
    Listener* a = NewListener("a");
    std::vector<const EventParam*> seen;
    int p1 = 0;
    std::string p2;
    bool p3 = true;
    bus.register_(EVENT_KEY::DZP_REWARDS_TO_GAME, Method(a), a);
    bus.register_(EVENT_KEY::DZP_REWARDS_TO_GAME, [&](const EventParam* p) {
        seen.push_back(p);
        // A send without a record passes null, so the casts below must not be reached.
        if (!p) return;
        p1 = std::any_cast<int>(p->p1);
        p2 = std::any_cast<std::string>(p->p2);
        p3 = p->p3.has_value();
    });
    EventParam param;
    param.p1 = 7;
    // The explicit std::string matters: a bare literal would be stored as const char*, and the
    // any_cast in the listener would throw.
    param.p2 = std::string("3");
    bus.send(EVENT_KEY::DZP_REWARDS_TO_GAME, param);
    EXPECT_EQ(a->lastParam, &param);
    EXPECT_EQ(p1, 7);
    EXPECT_EQ(p2, "3");
    EXPECT_FALSE(p3);

    bus.send(EVENT_KEY::DZP_REWARDS_TO_GAME);  // no record: listeners get nothing
    EXPECT_EQ(a->lastParam, nullptr);
    EXPECT_EQ(seen, (std::vector<const EventParam*>{&param, nullptr}));
}

TEST_F(EventMgrTest, UnknownKeysAndListenersAreIgnored) {
    Listener* a = NewListener("a");
    bus.send("NOBODY");
    bus.unRegister("NOBODY", Method(a), a);
    bus.register_(EVENT_KEY::TX_SUC, Method(a), a);
    // Leaving out the owner means no owner, not any owner, so the registration under a stays and
    // the send still reaches it.
    bus.unRegister(EVENT_KEY::TX_SUC, Method(a));  // right callback, wrong owner
    bus.send(EVENT_KEY::TX_SUC);
    EXPECT_EQ(a->calls, 1);
    EXPECT_EQ(bus.listenerCount("NOBODY"), 0);
}

TEST_F(EventMgrTest, EmptyCallbackIsRefused) {
    bus.register_(EVENT_KEY::UI_HIDE, EventHandler());
    EXPECT_EQ(bus.listenerCount(EVENT_KEY::UI_HIDE), 0);
    EXPECT_TRUE(Logged("a listener without a callback for UI_HIDE"));
    bus.send(EVENT_KEY::UI_HIDE);
}

TEST_F(EventMgrTest, FailingListenerEndsTheSendAndReachesTheSender) {
    std::string order;
    bus.register_("K", [&](const EventParam*) { order += "A"; });
    bus.register_("K", [&](const EventParam*) {
        order += "B";
        throw std::runtime_error("listener failed");
    });
    bus.register_("K", [&](const EventParam*) { order += "C"; });
    // The bus lets the exception out of send, so C, which stands behind the failing listener, gets
    // no call.
    EXPECT_THROW(bus.send("K"), std::runtime_error);
    EXPECT_EQ(order, "AB");
}

TEST_F(EventMgrTest, DestoryDropsEveryListenerButLetsARunningSendFinish) {
    std::string order;
    bus.register_("K", [&](const EventParam*) {
        order += "A";
        // unRegister takes a later listener out of the running send, but clearing the whole bus
        // does not: B is still called this once.
        bus.destory();
    });
    bus.register_("K", [&](const EventParam*) { order += "B"; });
    bus.send("K");
    EXPECT_EQ(order, "AB");
    bus.send("K");
    EXPECT_EQ(order, "AB");
    EXPECT_EQ(bus.listenerCount("K"), 0);
}

TEST(EventPoolTest, KeepsAtMostSizeFreeRecordsAndReusesThemFirst) {
    // At most 20 free records, none made in advance, fields cleared on return.
    vantrel::EventPool pool(20, false, true);
    EXPECT_EQ(pool.size(), 0);
    std::vector<std::unique_ptr<vantrel::EventData>> records;
    std::vector<const vantrel::EventData*> addresses;
    for (int i = 0; i < 21; ++i) {
        records.push_back(pool.getData());
        records.back()->isOnce = true;
        records.back()->eventHandler = [](const EventParam*) {};
        addresses.push_back(records.back().get());
    }
    for (auto& r : records) pool.freeData(std::move(r));
    // The last record was destroyed, so its saved address dangles; the loop below compares only
    // the first 20.
    EXPECT_EQ(pool.size(), 20);  // the 21st was dropped

    for (int i = 0; i < 20; ++i) {
        auto data = pool.getData();
        EXPECT_EQ(data.get(), addresses[static_cast<size_t>(i)]);  // first free record first
        EXPECT_FALSE(data->isOnce);                                // cleaned on the way back
        EXPECT_FALSE(data->eventHandler);
        records[static_cast<size_t>(i)] = std::move(data);
    }
    EXPECT_EQ(pool.size(), 0);
    EXPECT_NE(pool.getData(), nullptr);  // empty pool: a new record
}

TEST(EventPoolTest, CreationOptions) {
    vantrel::EventPool prefilled(3, true, true);
    EXPECT_EQ(prefilled.size(), 3);
    prefilled.freeAll();
    EXPECT_EQ(prefilled.size(), 0);

    vantrel::EventPool keepsFields(2, false, false);
    auto data = keepsFields.getData();
    data->isOnce = true;
    keepsFields.freeData(std::move(data));
    EXPECT_TRUE(keepsFields.getData()->isOnce);

    vantrel::EventPool none(0, true, true);
    EXPECT_EQ(none.size(), 0);
    // A limit of 0 still hands out new records, but a returned one is dropped at once.
    none.freeData(none.getData());
    EXPECT_EQ(none.size(), 0);
}

}  // namespace
