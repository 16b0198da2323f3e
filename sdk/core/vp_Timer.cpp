/*
 * Turns one delayed or repeated call into timer components on a shared host object, one component
 * per due time. A wake-up does not run the call itself but posts it to the main-thread queue,
 * together with a flag shared with the timer. Cancelling clears that flag, so it also silences a
 * call already waiting in the queue. The first timer serves as the handle and lists the later
 * ones. Exceptions caught here are reported under kErrorCode and not passed on.
 */
#include "sdk/core/vp_Timer.h"

#include <exception>
#include <string>

#include "engine/text/Numbers.h"
#include "engine/vendors/DirectAdClient.h"
#include "sdk/core/CommFun.h"

namespace vantrel {

namespace {

std::string What(const std::exception_ptr& failure) {
    // Rethrowing gives access to the exception's type; one not derived from std::exception gets a
    // fixed text.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

engine::GameObject* Host() {
    if (!vp_Timer::m_GameObject) {
        engine::GameObject* host = engine::GameObject::Create(std::string(vp_Timer::kHostName));
        engine::GameObject::DontDestroyOnLoad(host);
        vp_Timer::m_GameObject = host;
    }
    return vp_Timer::m_GameObject.get();
}

}  // namespace

engine::Ref<vp_Timer> vp_Timer::In(float time, Callback function, int iterations, float interval) {
    return In(time, std::move(function), nullptr, {}, iterations, interval);
}

engine::Ref<vp_Timer> vp_Timer::In(float time, ArgCallback function, std::any args, int iterations,
                                   float interval) {
    return In(time, nullptr, std::move(function), std::move(args), iterations, interval);
}

engine::Ref<vp_Timer> vp_Timer::In(float time, Callback func, ArgCallback argFunc, std::any args,
                                   int iterations, float interval) {
    try {
        if (iterations < 1) {
            CommFun::OnError(kErrorCode, "iterations below 1: " + engine::FormatInt(iterations));
            return nullptr;
        }
        engine::GameObject* host = Host();
        // With time 2, iterations 3 and interval 0 the interval becomes 2, and the loop schedules
        // wake-ups at 2, 4 and 6 seconds.
        if (interval == 0) interval = time;
        vp_Timer* handle = nullptr;
        for (int k = 0; k < iterations; ++k) {
            vp_Timer* timer = host->AddComponent<vp_Timer>();
            if (!handle) {
                handle = timer;
            } else {
                // Only the first timer holds this list. It stays empty for a single call, which is
                // how FinishIfDone and Cancel tell the two cases apart.
                handle->m_Iterations.push_back(timer);
            }
            if (func) {
                timer->Schedule(time, func);
            } else if (argFunc) {
                timer->Schedule(time, argFunc, args);
            }
            time += interval;
        }
        handle->sid = CommFun::nextSid();
        return handle;
    } catch (...) {
        CommFun::OnError(kErrorCode, What(std::current_exception()));
        return nullptr;
    }
}

void vp_Timer::Schedule(float time, Callback function) {
    m_Function = std::move(function);
    Invoke(engine::Delegate<void()>::Bind(this, &vp_Timer::Execute), time);
}

void vp_Timer::Schedule(float time, ArgCallback function, std::any args) {
    m_ArgFunction = std::move(function);
    m_Arguments = std::move(args);
    Invoke(engine::Delegate<void()>::Bind(this, &vp_Timer::ArgExecute), time);
}

void vp_Timer::Execute() {
    try {
        if (m_Function) {
            // Captures copies and not `this`: FinishIfDone below may destroy the component before
            // the queue gets to the call.
            engine::DirectAdClient::Post([live = m_Live, call = m_Function] {
                if (*live) call();
            });
        }
        FinishIfDone();
    } catch (...) {
        CommFun::OnError(kErrorCode, "Execute Err: " + What(std::current_exception()));
    }
}

void vp_Timer::ArgExecute() {
    try {
        if (m_ArgFunction) {
            engine::DirectAdClient::Post([live = m_Live, call = m_ArgFunction, args = m_Arguments] {
                if (*live) call(args);
            });
        }
        FinishIfDone();
    } catch (...) {
        CommFun::OnError(kErrorCode, "ArgExecute Err: " + What(std::current_exception()));
    }
}

void vp_Timer::FinishIfDone() {
    // A handle with repetitions outlives its own wake-up, so that Cancel can still reach the later
    // timers through it.
    if (!m_Iterations.empty()) return;
    if (onDestoryCallback) onDestoryCallback(this);
    engine::Object::Destroy(this);
}

void vp_Timer::Cancel(const engine::Ref<vp_Timer>& timer) {
    if (vp_Timer* t = timer.get()) t->Cancel();
}

void vp_Timer::Cancel() {
    try {
        if (!m_Iterations.empty()) {
            while (!m_Iterations.empty()) {
                if (vp_Timer* later = m_Iterations.back().get()) later->Stop();
                m_Iterations.pop_back();
            }
            if (onDestoryCallback) onDestoryCallback(this);
            engine::Object::Destroy(this);
        }
        // A single timer is not destroyed here: its wake-up finds no stored call, and FinishIfDone
        // then ends it.
        Stop();
    } catch (...) {
        CommFun::OnError(kErrorCode, "Cancel : " + What(std::current_exception()));
    }
}

// Covers both stages of a call: the cleared flag stops one already posted, the emptied functions
// stop a wake-up still to come.
void vp_Timer::Stop() {
    *m_Live = false;
    m_Function = nullptr;
    m_ArgFunction = nullptr;
    m_Arguments.reset();
    set_enabled(false);
}

void vp_Timer::CancelInvoke(std::string_view /*methodName*/) {
    Cancel();
}

void vp_Timer::CancelInvoke() {
    Cancel();
}

}  // namespace vantrel
