#pragma once
// A generic caller of the app's Android helper class "com.morbinax.sdk.framework.AndroidFun":
// a method by name with one text argument, or a static field read as a type. Nothing in the
// game calls it, and it must never be handed outside input, since the map names the method.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/android/AndroidJava.h"
#include "engine/core/Component.h"
#include "framework/StringMap.h"

namespace vantrel {

class Game2Android : public engine::Component {
  public:
    static constexpr std::string_view kClassName = engine::AndroidStandIn::kAndroidFunClass;

    // The Android class has been looked up (found or not).
    static inline bool isLoading = false;
    // Its native handle; null when the app does not ship the class.
    static inline std::shared_ptr<engine::AndroidJavaClass> Afun;

    // Calls the method named by "fun" with the rest of the map as one dictionary line:
    // statically when the map has the key "static" (which is left out of the line). Without
    // "fun" nothing happens. The caller's map is not changed.
    static void Send(StringMap dic);
    // The named static method of the class, or the named method on the class object.
    static void StaticCall(std::string_view fun, std::string_view s1);
    static void Call(std::string_view fun, std::string_view s1);
    // Looks the class up, once per process.
    static void Loading();

    // The class's static field as T (bool, int, std::string or engine::JavaObjectPtr);
    // nothing, with an error line, when the class or the field is missing or holds another type.
    template <class T>
    static std::optional<T> Get(std::string_view name) {
        Loading();
        if (!Afun) {
            LogNoField(name, "the class is missing");
            return std::nullopt;
        }
        const engine::JavaValue value = Afun->GetStatic(name);
        if (const T* typed = std::get_if<T>(&value)) return *typed;
        LogNoField(name, std::holds_alternative<std::monostate>(value) ? "no such field"
                                                                       : "of another type");
        return std::nullopt;
    }

  private:
    static void LogNoField(std::string_view name, std::string_view why);
};

}  // namespace vantrel
