/*
 * Checks a static event dispatcher together with two components that subscribe to it and the
 * helpers that turn maps into flat arrays and back. A test registers handlers under a command
 * string, dispatches that command and compares the call log with the expected sequence. The
 * dispatcher keeps one-argument handlers, two-argument handlers and named groups in three static
 * tables, and the tests look into these directly as well as through the calls. Because the tables
 * and the log are shared by the whole program, the fixture clears them before each test body.
 */
#include "framework/DispathMethod.h"

#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Templates.h"
#include "framework/BackGroundUI.h"
#include "framework/DestoryManager.h"
#include "tests/support/EngineFixture.h"

// The dispatcher's tables live for the whole run; the fixture empties them around every test so
// no handler (or closure over a finished test's locals) reaches the next one.
namespace {

using engine::GameObject;
using Handler = DispathMethod::MethodDelgate;
using OldHandler = DispathMethod::OldMethodDelgate;

// Call log shared by the listeners, so a single comparison shows the order across several of them.
// Tests that dispatch twice clear it in between to see the second round alone.
std::vector<std::string> g_calls;

// Handlers are built from an object and a member function. The tests lean on two handlers built
// separately from the same pair comparing equal; that is how removal and duplicate checks find
// their entry.
class Listener : public engine::Component {
  public:
    std::string tag;
    // On adds one element per call and OnOld adds two, the new value before the old one, so the
    // size also tells how often a handler ran.
    std::vector<std::any> payloads;
    std::string selfCommand;   // command this listener removes itself from when called
    std::string laterCommand;  // command the listener registers `late` for when called
    // Has to be set before RemoveLate or AddLate is dispatched, because both bind a handler to it.
    Listener* late = nullptr;

    void On(const std::any& p) {
        payloads.push_back(p);
        g_calls.push_back(tag);
    }
    void OnOther(const std::any&) { g_calls.push_back(tag + ".other"); }
    void OnOld(const std::any& p, const std::any& old) {
        payloads.push_back(p);
        payloads.push_back(old);
        g_calls.push_back(tag + ".old");
    }
    // Unsubscribes with a freshly bound handler instead of a stored one, while the dispatch that
    // called it is still running.
    void RemoveSelf(const std::any&) {
        g_calls.push_back(tag + ".removeSelf");
        DispathMethod::removeEvent(selfCommand, Handler::Bind(this, &Listener::RemoveSelf));
    }
    // Takes `late` off selfCommand, not laterCommand; the latter is read by AddLate alone.
    void RemoveLate(const std::any&) {
        g_calls.push_back(tag + ".removeLate");
        DispathMethod::removeEvent(selfCommand, late->H());
    }
    void AddLate(const std::any&) {
        g_calls.push_back(tag + ".addLate");
        DispathMethod::registerEvent(laterCommand, late->H());
    }
    // Throws before anything is logged, so an empty g_calls means that no other handler ran
    // either.
    void Fail(const std::any&) { throw std::runtime_error("listener failure"); }

    Handler H() { return Handler::Bind(this, &Listener::On); }
    Handler HOther() { return Handler::Bind(this, &Listener::OnOther); }
    OldHandler HOld() { return OldHandler::Bind(this, &Listener::OnOld); }
};

class DispathMethodTest : public testing_support::EngineFixture {
  protected:
    // Groups have to go together with the two handler tables: a leftover group would still name
    // handlers that are no longer registered.
    static void ForgetHandlers() {
        DispathMethod::hash().clear();
        DispathMethod::oldHash().clear();
        DispathMethod::m_EventTeam().clear();
    }
    // Clearing on entry as well as on exit keeps a test independent of whatever ran earlier in the
    // same process.
    void SetUp() override {
        EngineFixture::SetUp();
        ForgetHandlers();
        g_calls.clear();
    }
    // The listener belongs to its game object, so the raw pointer is good only while that object
    // lives.
    Listener* Make(const std::string& tag) {
        auto* l = GameObject::Create(tag)->AddComponent<Listener>();
        l->tag = tag;
        return l;
    }
    // The level source goes first, since a test may have installed a lambda that refers to its own
    // locals. The tables are cleared after the base teardown, so changes made to them while
    // objects are torn down are wiped too.
    void TearDown() override {
        BackGroundUI::SetPlayLevelSource(nullptr);
        EngineFixture::TearDown();
        ForgetHandlers();
    }
};

using Calls = std::vector<std::string>;

// The second a->H() is a new Handler value but equal to the first, so the list stays at two and a
// keeps its place in front of b.
TEST_F(DispathMethodTest, HandlersRunInRegistrationOrderAndDuplicatesAreRefused) {
    auto* a = Make("a");
    auto* b = Make("b");
    DispathMethod::registerEvent("order.cmd", a->H());
    DispathMethod::registerEvent("order.cmd", b->H());
    DispathMethod::registerEvent("order.cmd", a->H());  // refused, not moved
    // A table maps a command to an optional list, so having an entry and having a list are
    // separate questions.
    ASSERT_TRUE(DispathMethod::hash().at("order.cmd").has_value());
    EXPECT_EQ(DispathMethod::hash().at("order.cmd")->size(), 2u);
    DispathMethod::dispathEvent("order.cmd", std::any(7));
    EXPECT_EQ(g_calls, (Calls{"a", "b"}));
    ASSERT_EQ(a->payloads.size(), 1u);
    EXPECT_EQ(std::any_cast<int>(a->payloads[0]), 7);
    DispathMethod::dispathEvent("order.unknown", std::any(1));
    EXPECT_EQ(g_calls.size(), 2u) << "a name without handlers does nothing";
}

// Two closures with the same text are different handlers, while a copy of a Handler equals its
// source. Three registrations therefore leave two handlers: the first dispatch brings calls to 2,
// and after one removal the second dispatch adds one more, giving 3.
TEST_F(DispathMethodTest, ClosuresAreANewHandlerEachTimeButACopyIsEqual) {
    int calls = 0;
    Handler closure([&](const std::any&) { ++calls; });
    DispathMethod::registerEvent("closure.cmd", closure);
    DispathMethod::registerEvent("closure.cmd", closure);
    DispathMethod::registerEvent("closure.cmd", Handler([&](const std::any&) { ++calls; }));
    DispathMethod::dispathEvent("closure.cmd");
    EXPECT_EQ(calls, 2);
    // A closure can be removed only with the kept Handler or a copy of it; building it again from
    // the same lambda text would match nothing.
    DispathMethod::removeEvent("closure.cmd", closure);
    DispathMethod::dispathEvent("closure.cmd");
    EXPECT_EQ(calls, 3);
}

// The order between the two kinds does not follow registration: a's two-argument handler is
// registered first and still runs after b's.
TEST_F(DispathMethodTest, OneArgumentHandlersRunBeforeTwoArgumentHandlers) {
    auto* a = Make("a");
    auto* b = Make("b");
    DispathMethod::registerEvent("old.cmd", a->HOld());
    DispathMethod::registerEvent("old.cmd", b->H());
    DispathMethod::registerEvent("old.cmd", a->HOld());  // refused as well
    // The one-argument handler receives the vector alone, and the two-argument handler also
    // receives the last argument as its old value.
    DispathMethod::dispathEvent("old.cmd", std::any(engine::Vector3(1, 2, 3)), true,
                                std::any(std::string("before")));
    EXPECT_EQ(g_calls, (Calls{"b", "a.old"}));
    // Two elements come from a single OnOld call; had the duplicate been accepted, there would be
    // four.
    ASSERT_EQ(a->payloads.size(), 2u);
    EXPECT_EQ(std::any_cast<engine::Vector3>(a->payloads[0]).y, 2.f);
    EXPECT_EQ(std::any_cast<std::string>(a->payloads[1]), "before");
    ASSERT_EQ(b->payloads.size(), 1u);
    EXPECT_EQ(std::any_cast<engine::Vector3>(b->payloads.front()).z, 3.f);
}

// The type of the handler passed to removeEvent picks the table. Removing a->H() therefore leaves
// a->HOld() subscribed to the same command until it is removed by itself.
TEST_F(DispathMethodTest, RemoveTakesTheLastEqualHandlerOnly) {
    auto* a = Make("a");
    auto* b = Make("b");
    DispathMethod::registerEvent("remove.cmd", a->H());
    DispathMethod::registerEvent("remove.cmd", b->H());
    DispathMethod::registerEvent("remove.cmd", a->HOld());
    DispathMethod::removeEvent("remove.cmd", a->H());
    DispathMethod::removeEvent("remove.never", a->H());  // no entry: nothing
    DispathMethod::dispathEvent("remove.cmd");
    EXPECT_EQ(g_calls, (Calls{"b", "a.old"}));
    DispathMethod::removeEvent("remove.cmd", a->HOld());
    g_calls.clear();
    DispathMethod::dispathEvent("remove.cmd");
    EXPECT_EQ(g_calls, (Calls{"b"}));
}

// Removing by command alone empties both tables for that name but keeps the keys, each with an
// optional that holds no list.
TEST_F(DispathMethodTest, RemovingACommandDropsEveryHandlerAndTheEntryStays) {
    auto* a = Make("a");
    auto* b = Make("b");
    DispathMethod::registerEvent("drop.cmd", a->H());
    DispathMethod::registerEvent("drop.cmd", b->H());
    DispathMethod::registerEvent("drop.cmd", b->HOld());
    DispathMethod::removeEvent("drop.cmd");
    DispathMethod::dispathEvent("drop.cmd");
    EXPECT_TRUE(g_calls.empty());
    // at() would throw if the key had been erased, so these two lines check that the entry is
    // present as well as that its list is gone.
    EXPECT_FALSE(DispathMethod::hash().at("drop.cmd").has_value());
    EXPECT_FALSE(DispathMethod::oldHash().at("drop.cmd").has_value());

    DispathMethod::registerEvent("drop.cmd", b->H());
    DispathMethod::dispathEvent("drop.cmd");
    EXPECT_EQ(g_calls, (Calls{"b"})) << "a new registration starts a fresh list";
}

// A bound handler asks whether it is in the command's list, while an empty Handler asks whether
// the command has an entry at all. That is why "has.dropped" answers true for Handler() and false
// for a->H().
TEST_F(DispathMethodTest, HasFunAnswers) {
    auto* a = Make("a");
    auto* b = Make("b");
    DispathMethod::registerEvent("has.listed", a->H());
    DispathMethod::registerEvent("has.dropped", a->H());
    DispathMethod::removeEvent("has.dropped");
    DispathMethod::registerEvent("has.old", a->HOld());
    struct Case {
        const char* command;
        Handler handler;
        bool expected;
    };
    const Case cases[] = {
        {"has.listed", a->H(), true},     {"has.listed", b->H(), false},
        {"has.listed", Handler(), true},  {"has.dropped", a->H(), false},
        {"has.dropped", Handler(), true},  // the entry outlives its list
        {"has.never", Handler(), false},  {"has.never", a->H(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(DispathMethod::hasFun(c.command, c.handler), c.expected);
    }
    EXPECT_TRUE(DispathMethod::oldHasFun("has.old", a->HOld()));
    EXPECT_TRUE(DispathMethod::oldHasFun("has.old", OldHandler()));
    EXPECT_FALSE(DispathMethod::oldHasFun("has.listed", a->HOld()))
        << "the one-argument table has the entry, not the two-argument one";

    // The overloads taking a list pointer search that list directly and do not consult the tables;
    // a null pointer counts as a list without handlers.
    const DispathMethod::HandlerList list{a->H()};
    EXPECT_TRUE(DispathMethod::hasFun(&list, a->H()));
    EXPECT_FALSE(DispathMethod::hasFun(&list, b->H()));
    EXPECT_FALSE(
        DispathMethod::hasFun(static_cast<const DispathMethod::HandlerList*>(nullptr), a->H()));
    EXPECT_FALSE(DispathMethod::oldHasFun(nullptr, a->HOld()));
}

// The list starts as RemoveLate, RemoveSelf, AddLate, later. The first dispatch calls all four
// although two are removed on the way, and `added` is appended without being called. What remains
// is RemoveLate, AddLate, added.
TEST_F(DispathMethodTest, DispatchWalksACopyOfTheList) {
    auto* first = Make("first");
    auto* self = Make("self");
    auto* later = Make("later");
    auto* added = Make("added");
    // For `first` this is the command from which RemoveLate takes `later`, not one it leaves
    // itself.
    first->selfCommand = "copy.cmd";
    first->late = later;
    self->selfCommand = "copy.cmd";
    self->laterCommand = "copy.cmd";
    self->late = added;
    DispathMethod::registerEvent("copy.cmd", Handler::Bind(first, &Listener::RemoveLate));
    DispathMethod::registerEvent("copy.cmd", Handler::Bind(self, &Listener::RemoveSelf));
    DispathMethod::registerEvent("copy.cmd", Handler::Bind(self, &Listener::AddLate));
    DispathMethod::registerEvent("copy.cmd", later->H());

    DispathMethod::dispathEvent("copy.cmd");
    EXPECT_EQ(g_calls, (Calls{"first.removeLate", "self.removeSelf", "self.addLate", "later"}))
        << "a removed handler is still called in this dispatch; an added one is not";

    g_calls.clear();
    // In this round RemoveLate finds nothing to remove, and AddLate is refused because `added` is
    // already listed, so the list no longer changes.
    DispathMethod::dispathEvent("copy.cmd");
    EXPECT_EQ(g_calls, (Calls{"first.removeLate", "self.addLate", "added"}));
}

// A component may die without unsubscribing. The dispatcher passes over its handlers in both
// tables and goes on to the next one, but does not take them out.
TEST_F(DispathMethodTest, HandlerOfADestroyedObjectIsSkipped) {
    auto* gone = Make("gone");
    auto* kept = Make("kept");
    DispathMethod::registerEvent("dead.cmd", gone->H());
    DispathMethod::registerEvent("dead.cmd", gone->HOld());
    DispathMethod::registerEvent("dead.cmd", kept->H());
    engine::Object::DestroyImmediate(gone->gameObject());  // never unregistered
    DispathMethod::dispathEvent("dead.cmd", std::any(1));
    EXPECT_EQ(g_calls, (Calls{"kept"}));
    // The count covers the one-argument table, with gone and kept; gone's two-argument handler
    // sits in the other table.
    EXPECT_EQ(DispathMethod::hash().at("dead.cmd")->size(), 2u) << "the stale handler stays listed";
}

// The exception passes through dispathEvent to its caller, and b, registered after the failing
// handler, is not reached.
TEST_F(DispathMethodTest, AFailingHandlerStopsTheDispatchAndReachesTheSender) {
    auto* a = Make("a");
    auto* b = Make("b");
    DispathMethod::registerEvent("fail.cmd", Handler::Bind(a, &Listener::Fail));
    DispathMethod::registerEvent("fail.cmd", b->H());
    EXPECT_THROW(DispathMethod::dispathEvent("fail.cmd"), std::runtime_error);
    EXPECT_TRUE(g_calls.empty());
}

// registerEvent2 subscribes a handler as registerEvent does and also records it under a group
// name, so a component can drop its subscriptions with one call. A group may span several
// commands.
TEST_F(DispathMethodTest, GroupsRemoveEveryHandlerRecordedUnderTheirName) {
    auto* a = Make("a");
    auto* b = Make("b");
    DispathMethod::registerEvent2("group.G", "group.one", a->H());
    DispathMethod::registerEvent2("group.G", "group.one", b->H());
    DispathMethod::registerEvent2("group.G", "group.two", b->HOther());
    // Same listener and same command as a grouped handler, but without a group record, so it
    // survives the group's removal.
    DispathMethod::registerEvent("group.one", a->HOther());  // outside the group
    ASSERT_EQ(DispathMethod::m_EventTeam().at("group.G").size(), 3u);
    DispathMethod::removeEvent2("group.G");
    // An unknown group name is accepted and changes nothing.
    DispathMethod::removeEvent2("group.absent");
    DispathMethod::dispathEvent("group.one");
    DispathMethod::dispathEvent("group.two");
    EXPECT_EQ(g_calls, (Calls{"a.other"}));
    EXPECT_EQ(DispathMethod::m_EventTeam().count("group.G"), 0u);
}

// Within a group the handler is the key and the command is its value. Registering a->H() for
// "last.two" overwrites the record for "last.one", so the group removal cancels the second
// subscription and the first one still fires.
TEST_F(DispathMethodTest, AGroupKeepsOnlyTheLastCommandOfAHandler) {
    auto* a = Make("a");
    DispathMethod::registerEvent2("last.G", "last.one", a->H());
    DispathMethod::registerEvent2("last.G", "last.two", a->H());
    ASSERT_EQ(DispathMethod::m_EventTeam().at("last.G").size(), 1u);
    DispathMethod::removeEvent2("last.G");
    DispathMethod::dispathEvent("last.one");
    DispathMethod::dispathEvent("last.two");
    EXPECT_EQ(g_calls, (Calls{"a"})) << "the first registration is no longer recorded";
}

// Group, command and handler must all match before a record and its subscription are dropped.
TEST_F(DispathMethodTest, RemoveEvent3RemovesOnlyTheMatchingRecord) {
    auto* a = Make("a");
    auto* b = Make("b");
    DispathMethod::registerEvent2("three.G", "three.one", a->H());
    DispathMethod::registerEvent2("three.G", "three.one", b->H());
    DispathMethod::removeEvent3("three.G", "three.other", a->H());  // different command: kept
    DispathMethod::removeEvent3("three.G", "three.one", a->H());
    DispathMethod::dispathEvent("three.one");
    EXPECT_EQ(g_calls, (Calls{"b"}));
    ASSERT_EQ(DispathMethod::m_EventTeam().at("three.G").size(), 1u);
    // Taking out the last record also erases the group's key, so an emptied group looks the same
    // as one that was never made.
    DispathMethod::removeEvent3("three.G", "three.one", b->H());
    EXPECT_EQ(DispathMethod::m_EventTeam().count("three.G"), 0u) << "an empty group goes";
}

// The shown index is the level modulo the number of backgrounds: level 7 with three gives 1, and
// level 9 gives 0. The others are switched off.
TEST_F(DispathMethodTest, BackGroundUIShowsLevelModCount) {
    BackGroundUI::SetPlayLevelSource([] { return std::optional<int>(7); });
    std::vector<GameObject*> backgrounds;
    BackGroundUI* ui = nullptr;
    {
        // The list is filled inside the scope, so it is complete before the first ReStart arrives.
        engine::BuildScope scope;
        ui = GameObject::Create("Backgrounds")->AddComponent<BackGroundUI>();
        for (int i = 0; i < 3; ++i) {
            backgrounds.push_back(GameObject::Create("bg" + std::to_string(i)));
            ui->m_backGroundList.emplace_back(backgrounds.back());
        }
    }
    DispathMethod::dispathEvent(BackGroundUI::ReStart);
    EXPECT_FALSE(backgrounds[0]->activeSelf());
    EXPECT_TRUE(backgrounds[1]->activeSelf());
    EXPECT_FALSE(backgrounds[2]->activeSelf());

    BackGroundUI::SetPlayLevelSource([] { return std::optional<int>(9); });
    DispathMethod::dispathEvent(BackGroundUI::ReStart);
    EXPECT_TRUE(backgrounds[0]->activeSelf());
    EXPECT_FALSE(backgrounds[1]->activeSelf());

    // An empty optional means there is no level to show. The handler then leaves the backgrounds
    // as they were and writes a log line.
    BackGroundUI::SetPlayLevelSource([] { return std::optional<int>(); });
    DispathMethod::dispathEvent(BackGroundUI::ReStart);
    EXPECT_TRUE(backgrounds[0]->activeSelf()) << "no controller: nothing changes";
    EXPECT_TRUE(Logged("BackGroundUI"));
    engine::Object::DestroyImmediate(ui->gameObject());
}

// Both components record their handler under the same group name, and destroying one removes that
// whole group.
TEST_F(DispathMethodTest, TwoBackGroundUIShareTheGroupSoDestroyingOneUnsubscribesBoth) {
    BackGroundUI::SetPlayLevelSource([] { return std::optional<int>(1); });
    auto* bgA = GameObject::Create("bgA");
    auto* bgB = GameObject::Create("bgB");
    auto* uiA = GameObject::Create("uiA")->AddComponent<BackGroundUI>();
    auto* uiB = GameObject::Create("uiB")->AddComponent<BackGroundUI>();
    uiA->m_backGroundList = {bgA, bgA};  // index 1 shown: bgA active
    uiB->m_backGroundList = {bgB, bgB};
    // Both backgrounds are switched off first, because a handler that still ran would pick index 1
    // % 2 = 1 and switch its background on again. Staying off is the proof that uiB was not
    // called.
    bgA->SetActive(false);
    bgB->SetActive(false);
    engine::Object::DestroyImmediate(uiA->gameObject());
    DispathMethod::dispathEvent(BackGroundUI::ReStart);
    EXPECT_FALSE(bgB->activeSelf()) << "uiB's handler went with uiA's group removal";
    engine::Object::DestroyImmediate(uiB->gameObject());
}

// With an empty list the handler returns before it asks for the level; a modulo by zero would have
// no result.
TEST_F(DispathMethodTest, BackGroundUIWithNoBackgroundsDoesNothing) {
    int asked = 0;
    // The lambda refers to the local counter, so the source must be replaced before any later
    // ReStart; TearDown does that.
    BackGroundUI::SetPlayLevelSource([&] {
        ++asked;
        return std::optional<int>(3);
    });
    auto* ui = GameObject::Create("empty")->AddComponent<BackGroundUI>();
    DispathMethod::dispathEvent(BackGroundUI::ReStart);
    EXPECT_EQ(asked, 0);
    engine::Object::DestroyImmediate(ui->gameObject());
}

// The `none` event leaves the component unsubscribed and its object alive; the other listed events
// register MyDestroy, which takes the object away when the event is sent.
TEST_F(DispathMethodTest, DestoryManagerDestroysItsObjectOnItsEvent) {
    struct Case {
        DestoryEvent event;
        const char* name;
        bool registers;
    };
    const Case cases[] = {
        {DestoryEvent::none, "none", false},
        {DestoryEvent::重启销毁, "重启销毁", true},
        {DestoryEvent::EntryGame, "EntryGame", true},
        {DestoryEvent::EntryMain, "EntryMain", true},
        {DestoryEvent::GuideFinger, "GuideFinger", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The enumerator's own name doubles as the command string, so renaming an enumerator also
        // renames the event.
        EXPECT_EQ(DestoryManager::EventName(c.event), c.name);
        // A Ref tells whether the object still exists, which a raw pointer could not after the
        // destruction.
        engine::Ref<GameObject> go;
        DestoryManager* manager = nullptr;
        {
            // m_Event is set inside the scope because registration depends on it; right after the
            // scope the manager is already subscribed or not.
            engine::BuildScope scope;
            go = GameObject::Create(std::string("holder-") + c.name);
            manager = go->AddComponent<DestoryManager>();
            manager->m_Event = c.event;
        }
        EXPECT_EQ(manager->isregisterEvent, c.registers);
        // Bound while the manager is alive, since the handler is needed again below to query the
        // table after the object has gone.
        const Handler handler = Handler::Bind(manager, &DestoryManager::MyDestroy);
        EXPECT_EQ(DispathMethod::hasFun(c.name, handler), c.registers);
        DestoryManager::DispathEvent(c.event);
        Step();
        EXPECT_EQ(static_cast<bool>(go), !c.registers);
        if (go) engine::Object::DestroyImmediate(go.get());
        if (c.registers) {
            EXPECT_FALSE(DispathMethod::hasFun(c.name, handler)) << "RemoveEvent unsubscribed it";
        }
    }
    // A value without a name of its own is written as its number, so 1 becomes "1".
    EXPECT_EQ(DestoryManager::EventName(static_cast<DestoryEvent>(1)), "1");
}

// buildMapArray turns each pair into four slots: a type number for the key, the key, a type number
// for the value, the value. buildMap reads that form back, but with keys and plain values as text,
// so the original types do not return.
TEST_F(DispathMethodTest, MapFlatteningRoundTrips) {
    DispathMethod::ObjectMap nested{{std::any(std::string("inner")), std::any(true)}};
    DispathMethod::ObjectMap params{
        {std::any(std::string("name")), std::any(std::string("kova"))},
        {std::any(7), std::any(int64_t{9000000000})},
        {std::any(std::string("flag")), std::any(false)},
        {std::any(std::string("child")), std::any(nested)},
    };
    std::vector<std::any> flat = DispathMethod::buildMapArray(params);
    EXPECT_TRUE(params.empty()) << "the source map is emptied";
    ASSERT_EQ(flat.size(), 4u);
    const auto& first = std::any_cast<const std::vector<std::any>&>(flat[0]);
    // The "name" pair is the one with a string on both sides, so the number 4 in slots 0 and 2
    // identifies it as the first entry.
    EXPECT_EQ(std::any_cast<int>(first[0]), 4);
    EXPECT_EQ(std::any_cast<int>(first[2]), 4);

    auto map = DispathMethod::buildMap(flat);
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(std::any_cast<std::string>(map->at("name")), "kova");
    // The integer key 7 is looked up as "7", and the value, too large for 32 bits, comes through
    // with all its digits.
    EXPECT_EQ(std::any_cast<std::string>(map->at("7")), "9000000000");
    EXPECT_EQ(std::any_cast<std::string>(map->at("flag")), "False");
    // A nested map is converted the same way, giving a TextMap inside the outer one.
    const auto& child = std::any_cast<const DispathMethod::TextMap&>(map->at("child"));
    EXPECT_EQ(std::any_cast<std::string>(child.at("inner")), "True");
}

// One bad entry rejects the whole array: buildMap returns no map rather than a partial one, both
// for an entry with two slots instead of four and for a key that occurs twice.
TEST_F(DispathMethodTest, MapReadingRejectsShortEntriesAndRepeatedKeys) {
    std::vector<std::any> shortEntry{
        std::any(std::vector<std::any>{std::any(4), std::any(std::string("k"))})};
    EXPECT_FALSE(DispathMethod::buildMap(shortEntry).has_value());
    std::vector<std::any> entry{std::any(4), std::any(std::string("k")), std::any(3), std::any(1)};
    std::vector<std::any> repeated{std::any(entry), std::any(entry)};
    EXPECT_FALSE(DispathMethod::buildMap(repeated).has_value());
    EXPECT_TRUE(Logged("repeated key k"));
}

// The body is kept as a list in the given order, next to a free-form type string.
TEST(MyEventParamTest, KeepsBodyAndValueType) {
    MyEventParam param({std::any(1), std::any(std::string("x"))}, "pair");
    EXPECT_EQ(param.getValueTypeString(), "pair");
    ASSERT_EQ(param.getBody().size(), 2u);
    EXPECT_EQ(std::any_cast<std::string>(param.getBody()[1]), "x");
}

}  // namespace
