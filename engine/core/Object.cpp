/*
 * Gives objects sequential ids and a shared life flag, and forwards destruction requests to the
 * World, ignoring null. Handles share ownership of the flag, so they can still read it after the
 * destructor has cleared it and the object's memory is gone.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>

#include "engine/core/Delegate.h"
#include "engine/core/World.h"

namespace engine {
namespace {
std::atomic<int> g_nextObjectId{1};
std::atomic<uint64_t> g_nextDelegateId{1};
}  // namespace

namespace detail {
std::string Demangle(const char* mangled) {
    int status = 0;
    char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && out ? out : mangled;
    std::free(out);
    // Only a leading prefix of eight characters goes: "engine::Object" becomes "Object", while
    // "game::engine::X" stays whole.
    if (name.rfind("engine::", 0) == 0) name = name.substr(8);
    return name;
}
uint64_t NextDelegateId() {
    return g_nextDelegateId.fetch_add(1);
}
}  // namespace detail

Object::Object() : id_(g_nextObjectId.fetch_add(1)), life_(std::make_shared<detail::LifeToken>()) {}

Object::~Object() {
    life_->alive = false;
}

std::string Object::GetTypeName() const {
    return detail::Demangle(typeid(*this).name());
}

void Object::Destroy(Object* object, float delaySeconds) {
    if (object) World::Get().RequestDestroy(object, delaySeconds);
}

void Object::DestroyImmediate(Object* object) {
    if (object) World::Get().DestroyNow(object);
}

}  // namespace engine
