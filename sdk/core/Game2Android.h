#pragma once
// A generic caller of the app's Android helper class "com.morbinax.sdk.framework.AndroidFun":
// a method by name with one text argument. Nothing in the game calls it, and it must never be
// handed outside input, since the map names the method to run.
#include <memory>
#include <string_view>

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
};

}  // namespace vantrel
