#pragma once
// Addresses, parameters and bodies of the profile sync "syn" (pull and push) and the ladder
// progress "step_status" (get and post), signed with the common parameter set.
#include <functional>
#include <string>
#include <string_view>

#include "sdk/core/ParamMaker.h"

namespace vantrel {

class SyncMakeUrl {
  public:
    // A built request.
    struct Ret {
        std::string url;    // base address, path, query and verify
        std::string sb;     // the second signature
        std::string msgId;  // the query's msg_id ("" for the step post)
    };

    // Push body types.
    static constexpr int kProfile = 0;
    static constexpr int kLevel = 1;
    static constexpr int kBalance = 2;

    static constexpr std::string_view kFields = "ic,bindVivoId,VivoId,regTime,Head,Name,Lv,wdb,pid";

    // "syn": the sync set of `type` signed together with `body` (nullptr: none).
    static Ret get(std::string_view type, const ParamMap* body = nullptr);
    // The sync set; cmd is "pull" exactly when the type is "get", otherwise "push".
    static ParamMap makeParam(std::string_view type);
    // The push body of a type: 0 profile, 1 level, any other the balance only.
    static ParamMap makeBody(int type);

    static Ret getStepState();
    static ParamMap makeStepStatusParam();
    // An empty parameter map signed with the body.
    static Ret postStepState(const ParamMap& body);
    static ParamMap makeStepStatusBody(int step);

    // The red-envelope balance in fen, sent as "balance" by every push. The red-envelope
    // module fills it in when it is made; until then the stored balance "VT_RED_BALANCE".
    static inline std::function<int()> RedBagBalance;
    static int Balance();
};

}  // namespace vantrel
