/*
 * Turns a string map, or a method name with one text, into a call on a single Android class. Send
 * splits the map and passes on to StaticCall or Call, which log the call, run Loading and stop
 * with an error line when the handle is null.
 */
#include "sdk/core/Game2Android.h"

#include "framework/Commonfun.h"
#include "sdk/core/CommFun.h"

namespace vantrel {

void Game2Android::Send(StringMap dic) {
    std::string fun;
    if (!dic.TryGetValue("fun", fun)) return;
    dic.Remove("fun");
    // Only the key's presence counts, not its value: "static" set to "0" still selects the static
    // call.
    if (dic.Remove("static")) {
        StaticCall(fun, Commonfun::DictionaryToString(dic));
    } else {
        Call(fun, Commonfun::DictionaryToString(dic));
    }
}

void Game2Android::StaticCall(std::string_view fun, std::string_view s1) {
    CommFun::Log("Game2Android.StaticCall:" + std::string(fun) + "," + std::string(s1));
    Loading();
    if (!Afun) {
        CommFun::LogErr("Game2Android: no " + std::string(kClassName) + " for " + std::string(fun));
        return;
    }
    Afun->CallStatic(fun, {std::string(s1)});
}

void Game2Android::Call(std::string_view fun, std::string_view s1) {
    CommFun::Log("Game2Android.Call:" + std::string(fun) + "," + std::string(s1));
    Loading();
    if (!Afun) {
        CommFun::LogErr("Game2Android: no " + std::string(kClassName) + " for " + std::string(fun));
        return;
    }
    Afun->Call(fun, {std::string(s1)});
}

void Game2Android::Loading() {
    if (isLoading) return;
    // Set before the lookup and kept after a failure, so a missing class is searched for once and
    // Afun stays null.
    isLoading = true;
    Afun = engine::AndroidJavaClass::Find(kClassName);
    CommFun::Log(std::string(kClassName) + (Afun ? " => 加载成功" : " => 加载失败"));
}

void Game2Android::LogNoField(std::string_view name, std::string_view why) {
    CommFun::LogErr("Game2Android.Get " + std::string(name) + ": " + std::string(why));
}

}  // namespace vantrel
