#pragma once
// Names of the game's own stored keys (the profile, the board's per-level overrides, the
// first-move reward envelope). Most are kept for old saves and read by nobody.
#include <string>

class LocalKey {
  public:
    LocalKey() = default;

    static inline const std::string UserId = "LocalKeyUserId";
    static inline const std::string Music = "LocalKeyMusic";
    static inline const std::string Sound = "LocalKeySound";
    static inline const std::string Shake = "LocalKeyShake";
    static inline const std::string UserGold = "LocalKeyUserGold";
    static inline const std::string NewLevel = "LocalKeyNewLevel";
    static inline const std::string MainFBX = "LocalKeyMainFBX";
    static inline const std::string MainAttack = "LocalKeyMainAttack";
    static inline const std::string MainDefencs = "LocalKeyMainDefencs";
    static inline const std::string MainMap = "LocalKeyMainMap";
    static inline const std::string IsGuideLevel = "LocalKeyIsGuideLevel";
    static inline const std::string FristOcfun = "LocalKeyFristOcfun";
    static inline const std::string LookVideoNums = "LocalKeyLookVideoNums";
    // Prefixes: followed by the level number.
    static inline const std::string serLevelStep = "serLevelStep";
    static inline const std::string serLevelTarget = "serLevelTarget";
    // Flag: the reward envelope of the first move of level 1 was opened.
    static inline const std::string IsOpenRewardRedBag = "IsOpenRewardRedBag";
};
