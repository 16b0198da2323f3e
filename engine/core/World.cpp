/*
 * Owns the game objects and drives their life: creation, hooks, routines, timed calls, destruction
 * and the frame. GameObjects belong to objects and components to their GameObject; call lists,
 * queues and routines refer to them through Refs, because a hook may destroy what the caller is
 * working on. Attaching a component or changing its activity leads to ComponentEnabledChanged,
 * which runs Awake and OnEnable and enters it in the per-hook call lists. Step then walks those
 * lists in a fixed order. Destroy requests wait in a queue that DestroyPass empties late in Step.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <exception>

#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/TaskQueue.h"
#include "engine/core/Templates.h"

namespace engine {

namespace {
// Calls a component hook inside the top-level catch; the name is built only on failure.
template <class F>
void CallHook(Component* c, const char* hook, F&& fn) {
    // Swallowing the exception here keeps one failing component from ending the pass for those
    // after it.
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error("Exception in " + c->GetTypeName() + "." + hook + " (" + c->name() +
                   "): " + e.what());
    } catch (...) {
        Log::Error("Unknown exception in " + c->GetTypeName() + "." + hook + " (" + c->name() +
                   ")");
    }
}
}  // namespace

World& World::Get() {
    static World* world = new World;  // never destroyed: objects may outlive static teardown
    return *world;
}

World::World() {
    auto persistent = std::make_unique<Scene>();
    persistent->name_ = "DontDestroyOnLoad";
    persistent->loaded_ = true;
    // The raw pointer outlives the move below because the vector owns the scene by unique_ptr.
    // Reset relies on this pointer to tell the persistent scene from those it marks unloaded.
    persistentScene = persistent.get();
    scenes.push_back(std::move(persistent));
    auto untitled = std::make_unique<Scene>();
    untitled->name_ = "Untitled";
    untitled->loaded_ = true;
    activeScene = untitled.get();
    scenes.push_back(std::move(untitled));
}

bool World::SafeCall(const std::string& what, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        Log::Error("Exception in " + what + ": " + e.what());
    } catch (...) {
        Log::Error("Unknown exception in " + what);
    }
    return false;
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(std::string name, Transform* parent, bool rect) {
    std::unique_ptr<GameObject> owned(new GameObject());
    GameObject* go = owned.get();
    go->name_ = std::move(name);
    std::unique_ptr<Transform> t =
        rect ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
    t->gameObject_ = go;
    // The transform is added by hand, not through Attach, so it gets no order_ and no entry in
    // behaviours. Activation and destruction skip it when they run hooks.
    t->awoken_ = true;
    go->transform_ = t.get();
    go->components_.push_back(std::move(t));
    go->scene_ = activeScene;
    if (parent) {
        // Linked directly, without SetParent: there are no other components to activate yet, and
        // the local placement keeps its defaults.
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
        go->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
    }
    objects.push_back(std::move(owned));
    if (buildDepth_ > 0) builtRoots_.push_back(go);
    return go;
}

void World::Attach(GameObject* go, std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = go;
    // Orders only grow, so the call lists, sorted by order_, run components in the order they were
    // attached.
    c->order_ = nextOrder_++;
    go->components_.push_back(std::move(component));
    behaviours.push_back(Ref<Component>(c));
    detail::SceneQueryChanged();
    // During a build the component only notes its object; EndBuild wakes it once the whole
    // structure stands. Outside a build, Awake and OnEnable may run before Attach returns.
    if (buildDepth_ > 0) {
        builtRoots_.push_back(go);
        return;
    }
    if (!go->destroying_ && go->activeInHierarchy()) ComponentEnabledChanged(c);
}

void World::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    // Depth first with parents ahead of children, which is also the order in which activation and
    // destruction run their hooks.
    out.push_back(go);
    for (Transform* child : go->transform_->children_) CollectSubtree(child->gameObject(), out);
}

void World::ApplyActivation(GameObject* go) {
    if (buildDepth_ > 0) {
        builtRoots_.push_back(go);
        return;
    }
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    // Raw pointers would dangle if a hook destroyed part of the subtree, so the walk goes over
    // Refs and skips those that have gone.
    std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
    for (auto& ref : refs) {
        GameObject* g = ref.get();
        if (!g) continue;
        // The index and a fresh size() on each turn allow for hooks that add components to this
        // object, which may reallocate the vector.
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c == g->transform_ || c->destroying_) continue;
            ComponentEnabledChanged(c);
            if (!ref) break;
        }
    }
}

// Brings the hooks in line with the component's present state. awoken_ and enabledCalled_ record
// what has already run, so repeated calls with no change run no hook twice, and callers such as
// EndBuild need not filter duplicates.
void World::ComponentEnabledChanged(Component* c) {
    GameObject* go = c->gameObject_;
    if (!go || c->destroying_) return;
    if (buildDepth_ > 0 && !c->awoken_) {
        builtRoots_.push_back(go);
        return;
    }
    Ref<Component> ref(c);
    bool active = !go->destroying_ && go->activeInHierarchy();
    if (active) {
        if (!c->awoken_) {
            // Set before the call, so that an activity change made inside Awake can't run Awake a
            // second time.
            c->awoken_ = true;
            CallHook(c, "Awake", [&] { c->Awake(); });
            if (!ref) return;
        }
        // Activity is tested again because Awake may have switched the object off. A disabled
        // component on an active object still gets Awake, but no OnEnable.
        if (c->enabled_ && !c->enabledCalled_ && go->activeInHierarchy()) {
            c->enabledCalled_ = true;
            JoinCallLists(c);
            CallHook(c, "OnEnable", [&] { c->OnEnable(); });
        } else if (!c->enabled_ && c->enabledCalled_) {
            c->enabledCalled_ = false;
            CallHook(c, "OnDisable", [&] { c->OnDisable(); });
        }
    } else {
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            CallHook(c, "OnDisable", [&] { c->OnDisable(); });
        }
        // Routines stop when the object goes inactive; merely disabling the component, handled in
        // the branch above, leaves them running.
        if (ref) StopRoutinesOf(c);
    }
}

void World::BeginBuild() {
    ++buildDepth_;
}

void World::EndBuild() {
    // Builds nest, and only the outermost end goes on. An end without a matching begin is ignored.
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    // The list is moved out first, since hooks run below may open a build of their own and add to
    // builtRoots_. An object listed several times, once per attached component for instance, does
    // no harm.
    auto built = std::move(builtRoots_);
    builtRoots_.clear();
    for (auto& ref : built)
        if (GameObject* go = ref.get()) ApplyActivation(go);
}

void World::RequestDestroy(Object* object, float delay) {
    if (dynamic_cast<Transform*>(object)) {
        Log::Error(
            "Destroying the transform component is not permitted; destroy the object instead");
        return;
    }
    if (delay > 0) {
        // The deadline is in scaled time: delay 2 requested at time 10 falls due at 12, and does
        // not come closer while timeScale is 0. A delay of 0 or less goes straight to the queue.
        delayedDestroys_.push_back({Ref<Object>(object), time + delay});
        return;
    }
    destroyQueue_.push_back(Ref<Object>(object));
}

void World::DestroyNow(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->destroying_) return;
        std::vector<GameObject*> subtree;
        CollectSubtree(go, subtree);
        // The whole subtree is marked before the first hook runs. A nested DestroyNow on any of
        // these objects then returns at once, and ComponentEnabledChanged treats them as inactive.
        for (GameObject* g : subtree) g->destroying_ = true;
        std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
        for (auto& ref : refs) {
            GameObject* g = ref.get();
            if (!g) continue;
            for (size_t i = 0; i < g->components_.size(); ++i) {
                Component* c = g->components_[i].get();
                if (c == g->transform_ || c->destroying_) continue;
                c->destroying_ = true;
                if (c->enabledCalled_) {
                    c->enabledCalled_ = false;
                    CallHook(c, "OnDisable", [&] { c->OnDisable(); });
                }
                StopRoutinesOf(c);
                // A component that never woke gets no OnDestroy, so Awake and OnDestroy stay
                // paired.
                if (c->awoken_) CallHook(c, "OnDestroy", [&] { c->OnDestroy(); });
            }
        }
        // Hooks may have re-parented or destroyed parts of the tree; free what is still ours.
        if (!refs.front()) return;
        // Unlinking from the parent keeps its children_ from holding a pointer to freed memory.
        go->transform_->DetachFromParent();
        go->RefreshActiveInHierarchy();
        subtree.clear();
        CollectSubtree(go, subtree);
        // The alive flags fall for the whole tree before anything is freed, and the partition
        // below picks out the dead through IsAlive.
        for (GameObject* g : subtree) {
            g->life_->alive = false;
            for (auto& c : g->components_) c->life_->alive = false;
        }
        detail::SceneQueryChanged();
        // The dead leave objects before their destructors run, so a destructor never meets the
        // vector half changed. The stable partition keeps the survivors in creation order.
        std::vector<std::unique_ptr<GameObject>> doomed;
        auto it = std::stable_partition(
            objects.begin(), objects.end(),
            [](const std::unique_ptr<GameObject>& o) { return o->IsAlive(); });
        std::move(it, objects.end(), std::back_inserter(doomed));
        objects.erase(it, objects.end());
        compactNeeded_ = true;
        doomed.clear();
        return;
    }
    auto* c = dynamic_cast<Component*>(object);
    if (!c || c->destroying_) return;
    if (dynamic_cast<Transform*>(c)) {
        Log::Error(
            "Destroying the transform component is not permitted; destroy the object instead");
        return;
    }
    c->destroying_ = true;
    Ref<Component> ref(c);
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        CallHook(c, "OnDisable", [&] { c->OnDisable(); });
    }
    StopRoutinesOf(c);
    if (c->awoken_) CallHook(c, "OnDestroy", [&] { c->OnDestroy(); });
    if (!ref) return;
    GameObject* go = c->gameObject_;
    auto& list = go->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
            // Ownership moves out before the erase, so the destructor runs when the component list
            // is already whole again.
            std::unique_ptr<Component> doomed = std::move(*it);
            list.erase(it);
            break;
        }
    }
    compactNeeded_ = true;
}

void World::DestroyPass() {
    // OnDestroy may request more destroys; looping until the queue is empty handles them in the
    // same pass. An object queued twice is gone, and so skipped, the second time.
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : queue)
            if (Object* o = ref.get()) DestroyNow(o);
    }
    Compact();
}

void World::Compact() {
    if (!compactNeeded_) return;
    compactNeeded_ = false;
    behaviours.erase(std::remove_if(behaviours.begin(), behaviours.end(),
                                    [](const Ref<Component>& r) { return !r; }),
                     behaviours.end());
}

// ---------------------------------------------------------------- routines

Coroutine World::StartRoutine(Component* owner, std::coroutine_handle<Routine::promise_type> h,
                              std::shared_ptr<detail::RoutineState> state) {
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->owner = owner;
    entry->ownerRaw = owner;
    entry->handle = h;
    entry->state = state ? std::move(state) : std::make_shared<detail::RoutineState>();
    RoutineEntry* e = entry.get();
    routines_.push_back(std::move(entry));
    // The entry pointer stays good when the first segment starts further routines, because
    // routines_ holds unique_ptrs and only the pointers move as it grows.
    uint64_t id = e->id;
    e->running = true;
    Component* previous = currentOwner;
    currentOwner = owner;
    // The first segment runs right here, up to the first suspension, before the caller gets its
    // Coroutine. currentOwner lets routines started inside find their owner, and is restored
    // because such starts nest.
    h.resume();
    currentOwner = previous;
    e->running = false;
    if (e->killed || h.done()) FinishRoutine(*e);
    return {id};
}

void World::FinishRoutine(RoutineEntry& e) {
    e.killed = true;
    // A coroutine can't be destroyed while it is executing. It is only marked killed here, and
    // StartRoutine or RunRoutines calls again once resume() has returned.
    if (e.running) return;  // destroyed once its current segment returns
    if (e.handle) {
        // The handle is cleared before destroy(), so a call back into this method from the frame's
        // destructors finds nothing to destroy twice.
        auto h = std::exchange(e.handle, {});
        h.destroy();
    }
    // Set for stopped routines as well as finished ones; a parent waiting on a stopped child would
    // otherwise wait forever.
    e.state->done = true;
}

void World::StopRoutine(Component* owner, uint64_t id) {
    // The id must belong to the given owner, so a component can't stop another's routine; an
    // unknown id does nothing.
    for (auto& e : routines_)
        if (e->id == id && e->ownerRaw == owner && !e->killed) FinishRoutine(*e);
}

void World::StopRoutinesOf(const Component* owner) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        auto& e = *routines_[i];
        if (e.ownerRaw == owner && !e.killed) FinishRoutine(e);
    }
}

std::shared_ptr<detail::RoutineState> World::RoutineState(uint64_t id) const {
    for (auto& e : routines_)
        if (e->id == id) return e->state;
    return nullptr;
}

void World::RunRoutines(bool fixedPhase) {
    using Kind = detail::RoutineWait::Kind;
    // Routines started during the pass are appended beyond count and wait for the next one, having
    // already run their first segment. Nothing is erased until the loop ends, so the indexes hold.
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry* e = routines_[i].get();
        if (e->killed || !e->handle) continue;
        Component* owner = e->owner.get();
        // An inactive owner ends the routine for good; it does not resume when the object is
        // switched on again.
        if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
            FinishRoutine(*e);
            continue;
        }
        auto& wait = e->handle.promise().wait;
        bool ready = false;
        switch (wait.kind) {
            case Kind::Fixed:
                // A wait stamped with step 7 is ready from step 8 on, so a routine advances at
                // most once per fixed step.
                ready = fixedPhase && fixedStepCount > wait.fixedStep;
                break;
            case Kind::Scaled:
                // Scaled waits stand still while timeScale is 0, whereas the Realtime case below
                // keeps counting.
                ready = !fixedPhase && time >= wait.until;
                break;
            case Kind::Realtime:
                ready = !fixedPhase && unscaledTime >= wait.until;
                break;
            case Kind::Frame:
                ready = !fixedPhase && frameCount > wait.frame;
                break;
            case Kind::None:
                ready = !fixedPhase;
                break;
            case Kind::Until:
                if (!fixedPhase) {
                    try {
                        ready = wait.predicate && wait.predicate();
                    } catch (const std::exception& ex) {
                        Log::Error(std::string("Exception in routine wait condition: ") +
                                   ex.what());
                        // A condition that throws ends its routine; it would otherwise throw and
                        // log again on every pass.
                        FinishRoutine(*e);
                        continue;
                    }
                }
                break;
        }
        if (!ready) continue;
        // Cleared before resuming, because the segment stores its next wait in the same field.
        e->handle.promise().wait = {};
        e->running = true;
        Component* previous = currentOwner;
        currentOwner = owner;
        e->handle.resume();
        currentOwner = previous;
        e->running = false;
        if (e->killed || e->handle.done()) FinishRoutine(*e);
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const std::unique_ptr<RoutineEntry>& r) {
                                       return r->killed && !r->handle;
                                   }),
                    routines_.end());
}

void World::RunInvokes() {
    size_t count = invokes.size();
    for (size_t i = 0; i < count; ++i) {
        if (invokes[i].cancelled) continue;
        if (!invokes[i].owner) {
            invokes[i].cancelled = true;
            continue;
        }
        if (time < invokes[i].at) continue;
        // The call may add invokes and reallocate the vector, so the delegate is copied out and
        // entries are reached by index.
        Delegate<void()> fn = invokes[i].fn;
        if (invokes[i].repeat > 0) {
            // Counting from the planned time avoids drift. One call is made per pass, so missed
            // ones catch up frame by frame: due at 1.0, repeat 0.5, time 2.2 runs now, then for
            // 1.5 and 2.0 in the next two frames.
            invokes[i].at += invokes[i].repeat;
        } else {
            invokes[i].cancelled = true;
        }
        SafeCall("Invoke on " + invokes[i].owner->name(), [&] { fn(); });
    }
    invokes.erase(std::remove_if(invokes.begin(), invokes.end(),
                                 [](const InvokeEntry& e) { return e.cancelled; }),
                  invokes.end());
}

void World::RunDelayedDestroys() {
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        if (!it->object) {
            it = delayedDestroys_.erase(it);
        } else if (time >= it->at) {
            // Due objects are only queued; DestroyPass frees them later in the same Step, after
            // LateUpdate.
            destroyQueue_.push_back(it->object);
            it = delayedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
}

bool World::Runs(const Component* c) {
    // Requiring started_ keeps FixedUpdate, Update and LateUpdate from running ahead of Start.
    return c && c->started_ && c->enabled_ && c->awoken_ && c->gameObject_ &&
           c->gameObject_->activeInHierarchy_;
}

void World::JoinCallLists(Component* c) {
    if (!c->started_) Join(starts_, c);
    // A set bit in lacksHooks_ means the component is known to have no such hook, so it stays out
    // of that list.
    for (CallList* list : {&fixedUpdates_, &updates_, &lateUpdates_, &onGuis_})
        if (!(c->lacksHooks_ & list->lacks)) Join(*list, c);
}

void World::Join(CallList& list, Component* c) {
    // The member bit marks presence in the list, so a component switched off and on again before
    // the next clean-up isn't entered twice.
    if (c->inCallLists_ & list.member) return;
    c->inCallLists_ |= list.member;
    const auto at =
        std::lower_bound(list.items.begin(), list.items.end(), c->order_,
                         [](const CallList::Entry& e, int order) { return e.order < order; });
    const size_t pos = static_cast<size_t>(at - list.items.begin());
    list.items.insert(at, CallList::Entry{c->order_, Ref<Component>(c)});
    if (!list.passing) return;
    // As if the pass walked every component in order: one placed behind the cursor waits for
    // the next pass, one that existed when the pass began and lies ahead is reached in this one.
    if (pos <= list.cursor) ++list.cursor;
    if (c->order_ < list.passOrder) ++list.end;
}

// Calls `hook` on each component of `list` that passes `runs`, in order, then drops those that
// left: gone, disabled, inactive, started (the start list) or whose empty base hook ran.
template <class Pred, class F>
void World::RunCallList(CallList& list, const char* hook, Pred&& runs, F&& call) {
    list.passing = true;
    // Components attached during the pass get this order or higher, so they sort behind end and
    // wait.
    list.passOrder = nextOrder_;
    list.end = list.items.size();
    for (list.cursor = 0; list.cursor < list.end; ++list.cursor) {
        Component* c = list.items[list.cursor].component.get();
        if (!c || !runs(c)) continue;
        CallHook(c, hook, [&] { call(c); });
    }
    list.passing = false;
    const bool startList = list.lacks == 0;
    // Entries are dropped only after the walk, which keeps the cursor valid during it. Clearing
    // the member bit lets a component that left join again when it is enabled.
    std::erase_if(list.items, [&](const CallList::Entry& e) {
        Component* c = e.component.get();
        if (!c) return true;
        const bool stays =
            c->enabled_ && c->awoken_ && c->gameObject_ && c->gameObject_->activeInHierarchy() &&
            (startList ? !c->started_ && !c->destroying_ : !(c->lacksHooks_ & list.lacks));
        if (!stays) c->inCallLists_ &= static_cast<uint8_t>(~list.member);
        return !stays;
    });
}

void World::RunPendingStarts() {
    RunCallList(
        starts_, "Start",
        [](const Component* c) {
            return !c->started_ && c->awoken_ && c->enabled_ && !c->destroying_ &&
                   c->gameObject_->activeInHierarchy();
        },
        [](Component* c) {
            // Set before the call, so a Start that throws is not tried again.
            c->started_ = true;
            c->Start();
        });
}

void World::CallHooks(FramePhase phase) {
    // Hooks may add or remove hooks, so the ids are gathered first and looked up again one by one.
    // A removed hook is skipped, and one added now waits for the next call of its phase.
    std::vector<uint64_t> ids;
    for (auto& h : hooks)
        if (h.phase == phase) ids.push_back(h.id);
    for (uint64_t id : ids) {
        auto it =
            std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.id == id; });
        if (it == hooks.end()) continue;
        // The copy keeps the function alive even if the hook removes itself while running.
        auto fn = it->fn;
        SafeCall(it->name, fn);
    }
}

// ---------------------------------------------------------------- frame

void World::Step(float dt) {
    if (dt < 0) dt = 0;
    inFrame = true;
    ++frameCount;
    unscaledDeltaTime = dt;
    unscaledTime += dt;
    // The cap applies before the scale: dt 1.0 with a cap of 1/3 and scale 2 advances time by 2/3.
    // unscaledTime takes the full dt.
    deltaTime = std::min(dt, maximumDeltaTime) * timeScale;
    time += deltaTime;

    CallHooks(FramePhase::Input);
    RunPendingStarts();

    // Fixed steps catch up with scaled time and the remainder carries over: time 0.05 with step
    // 0.02 runs two steps and leaves fixedTime at 0.04. The small tolerance keeps rounding from
    // delaying a step that is just due.
    while (fixedDeltaTime > 0 && fixedTime + fixedDeltaTime <= time + 1e-9) {
        fixedTime += fixedDeltaTime;
        ++fixedStepCount;
        inFixed = true;
        RunCallList(fixedUpdates_, "FixedUpdate", Runs, [](Component* c) { c->FixedUpdate(); });
        RunRoutines(true);
        inFixed = false;
    }

    // A second round, so that components which appeared during the fixed steps get Start before
    // their first Update.
    RunPendingStarts();
    RunCallList(updates_, "Update", Runs, [](Component* c) { c->Update(); });
    RunRoutines(false);
    RunInvokes();
    RunDelayedDestroys();
    RunCallList(lateUpdates_, "LateUpdate", Runs, [](Component* c) { c->LateUpdate(); });
    CallHooks(FramePhase::Tweens);
    CallHooks(FramePhase::Network);
    TaskQueue::DrainAll();
    // Runs after the update hooks and queued tasks but before Render, so objects destroyed this
    // frame are not drawn.
    DestroyPass();
    if (!pendingSceneLoad.empty()) {
        // The name is taken out and cleared first, so a load requested while this one runs is kept
        // for the next frame.
        std::string name = std::move(pendingSceneLoad);
        pendingSceneLoad.clear();
        DoLoadScene(name);
    }
    CallHooks(FramePhase::Render);
    RunCallList(
        onGuis_, "OnGUI", [](const Component* c) { return c->isActiveAndEnabled(); },
        [](Component* c) { c->OnGUI(); });
    CallHooks(FramePhase::Present);
    inFrame = false;
}

void World::Reset() {
    std::vector<Ref<GameObject>> roots;
    for (auto& o : objects)
        if (!o->transform_->parent_) roots.push_back(o.get());
    for (auto& r : roots)
        if (r) DestroyNow(r.get());
    // Whatever still runs is ended before the entries go, which destroys the coroutine frames and
    // marks their states done.
    for (size_t i = 0; i < routines_.size(); ++i) FinishRoutine(*routines_[i]);
    routines_.clear();
    invokes.clear();
    delayedDestroys_.clear();
    destroyQueue_.clear();
    TaskQueue::DiscardAll();
    behaviours.clear();
    detail::SceneQueryChanged();
    for (CallList* list : {&starts_, &fixedUpdates_, &updates_, &lateUpdates_, &onGuis_})
        list->items.clear();
    // Also frees objects that OnDestroy hooks created while the roots were being destroyed.
    objects.clear();
    buildDepth_ = 0;
    builtRoots_.clear();
    time = unscaledTime = fixedTime = 0;
    deltaTime = unscaledDeltaTime = 0;
    timeScale = 1;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 1.f / 3.f;
    frameCount = 0;
    fixedStepCount = 0;
    paused = false;
    quitRequested = false;
    pendingSceneLoad.clear();
    // Old scenes are marked unloaded but stay in the vector, so pointers to them remain valid.
    for (auto& s : scenes)
        if (s.get() != persistentScene) s->loaded_ = false;
    auto untitled = std::make_unique<Scene>();
    untitled->name_ = "Untitled";
    untitled->loaded_ = true;
    activeScene = untitled.get();
    scenes.push_back(std::move(untitled));
    // Reset hooks come last, when clocks and scenes are fresh, and run from a copy so that one may
    // register another.
    auto hooksToRun = resetHooks;
    for (auto& h : hooksToRun) SafeCall("reset hook", h);
}

namespace detail {
namespace {
std::uint64_t g_sceneQueryVersion = 1;
}  // namespace

const std::vector<Ref<Component>>& AllComponents() {
    // This is the live list: it can hold dead Refs until Compact runs, so callers must test them.
    return World::Get().behaviours;
}

std::uint64_t SceneQueryVersion() {
    return g_sceneQueryVersion;
}

void SceneQueryChanged() {
    // Bumped when components are attached or objects destroyed, so a result stored with an older
    // number is known to be stale.
    ++g_sceneQueryVersion;
}

Component* CurrentRoutineOwner() {
    return World::Get().currentOwner;
}

std::shared_ptr<RoutineState> StartChildRoutine(std::coroutine_handle<> handle) {
    auto& w = World::Get();
    // The address must come from a Routine coroutine, since from_address can't check the promise
    // type.
    auto typed = std::coroutine_handle<Routine::promise_type>::from_address(handle.address());
    Component* owner = w.currentOwner;
    // With no owner the child is destroyed without being resumed and reported as done, so its
    // waiter goes on.
    if (!owner) {
        typed.destroy();
        auto done = std::make_shared<RoutineState>();
        done->done = true;
        return done;
    }
    // Made here rather than by StartRoutine, so the caller holds the state even if the child
    // finishes in its first segment.
    auto state = std::make_shared<RoutineState>();
    w.StartRoutine(owner, typed, state);
    return state;
}

std::shared_ptr<RoutineState> RoutineStateOf(Coroutine c) {
    return World::Get().RoutineState(c.id);
}
double ScaledNow() {
    return World::Get().time;
}
double RealNow() {
    return World::Get().unscaledTime;
}
int FrameNow() {
    return World::Get().frameCount;
}
long long FixedStepNow() {
    return World::Get().fixedStepCount;
}
}  // namespace detail

void Routine::promise_type::unhandled_exception() {
    // Rethrowing gives access to the message. Nothing leaves this method, so the error ends just
    // this routine and does not escape from resume().
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in routine: ") + e.what());
    } catch (...) {
        Log::Error("Unknown exception in routine");
    }
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(Routine child) {
    auto handle = child.Release();
    wait = {};
    wait.kind = detail::RoutineWait::Kind::Until;
    if (!handle) return {};
    // The child runs its first segment at once, inside the parent's. The predicate shares the
    // state, so the answer outlasts the child's entry. The parent is listed ahead of the child, so
    // when the child ends in a RunRoutines pass, the parent resumes in a later one.
    auto state = detail::StartChildRoutine(handle);
    wait.predicate = [state] { return state->done; };
    return {};
}

}  // namespace engine
