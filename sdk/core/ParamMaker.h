#pragma once
// Signed query strings of the SDK API server: the common parameter set every signed request
// carries, the query encoding, the request signature `verify`, the second signature `sb` and
// the configuration's signature. The signing salt is the build setting SignSalt; neither it
// nor a signed text is ever logged.
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace vantrel {

// Key to value, in key order. A value the caller has not got is the empty text: it is sent
// and signed as such.
using ParamMap = std::map<std::string, std::string>;

// The result of a signed query build.
struct ParamMakerRet {
    // The query, ending with the verify pair; appended to CommFun::GetHost(path).
    std::string urlParam;
    // The second signature; the withdrawal requests send it as the header `sb`.
    std::string sb;
};

class ParamMaker {
  public:
    ParamMaker() = delete;

    // Adds the common parameter set to `param` (a missing map: a new one), signs it and
    // `body` (nullptr: no body), and returns the query with "&verify=" and the signature.
    static ParamMakerRet make(ParamMap* param, const ParamMap* body);
    static ParamMakerRet make(ParamMap& param) { return make(&param, nullptr); }
    static ParamMakerRet make(ParamMap& param, const ParamMap& body) { return make(&param, &body); }

    // Adds the common parameter set. The first group only where the key is absent (the
    // caller's value wins); the second group always, replacing a caller's value.
    static ParamMap& ProcessingGeneralParam(ParamMap& param);

    // "key=value&..." in key order, each value URL-encoded (keys are not); "" for no pairs.
    static std::string makeUrlParamString(const ParamMap& param);
    // The request signature: MD5 of the value string of `param`, then (with a body) "-" and
    // the value string of `body`, then the salt.
    static std::string makeVerifyString(const ParamMap& param, const ParamMap* body);
    // The configuration signature: MD5 of the value string without its first "-", then the salt.
    static std::string makeVerifyString(const ParamMap& param);
    // "" while there is no configuration; otherwise MD5 of the signature, "-" and the MD5 of
    // the configuration's `sb` (only the signature and "-" when it has none).
    static std::string getSbString(std::string_view strVerify);
    // The query with "&verify=" and "&sb=" and the two signatures, `param` signed without a
    // body; the common set is not added here. A missing map gives "".
    static std::string makeUrlParamStrWithSB(const ParamMap* param);
    // "-value" for each key in ordinal order (UTF-16 code units: "B" < "_x" < "a"); "" for none.
    static std::string getVerifyStrByMap(const ParamMap& p);
    // The ordinal order of getVerifyStrByMap.
    static bool OrdinalLess(std::string_view a, std::string_view b);

    // Filled in by the ad manager (a higher library) when it is created: the name of the ad
    // network in use ("DAN" or "Medley"). Unset while there is no ad manager: `atp` is "".
    static inline std::function<std::string()> AdNetworkName;
    // Filled in by the ad-mediation client: the device's anonymous advertising id. Unset or
    // empty: `oaid` is "".
    static inline std::function<std::string()> AnonymousAdId;
};

}  // namespace vantrel
