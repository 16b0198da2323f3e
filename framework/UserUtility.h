#pragma once
// The player's profile: current and highest level, best stars per level, coins, stamina,
// stars, score and the music and sound switches. Loaded from the persistent settings once
// (when the audio manager wakes); every change is written through at once (not flushed).
// The sound and music requests of the game go through it so that the switches are honoured.
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/Singleton.h"

class UserUtility : public Singleton<UserUtility> {
  public:
    // Stored keys. Stamina has a key of its own; stars keep "S_USER_STAR".
    static constexpr std::string_view kLevelKey = "S_USER_LV";
    static constexpr std::string_view kMaxLevelKey = "S_USER_MAX_LV";
    static constexpr std::string_view kHpKey = "S_USER_HP";
    static constexpr std::string_view kCoinKey = "S_USER_COIN";
    static constexpr std::string_view kStarKey = "S_USER_STAR";
    static constexpr std::string_view kScoreKey = "S_USER_SCORE";
    static constexpr std::string_view kMusicKey = "S_BGMusic";
    static constexpr std::string_view kSoundKey = "S_SOUND";
    // The services SDK's highest reached level (a Storage key).
    static constexpr std::string_view kSdkMaxLevelKey = "MAX_LEVEL";
    static constexpr std::string_view kClickSound = "sound_click_button";

    std::int32_t m_maxLevel = 1;
    std::int32_t m_nowLevel = 1;
    std::int32_t m_nowHP = 0;
    std::int32_t m_nowCoint = 0;
    std::int32_t m_nowStar = 0;
    std::int32_t m_nowScore = 0;
    bool m_music = true;
    bool m_sound = true;
    bool m_isDebug = false;

    // Reads the fields (level, highest level, stamina, coins, stars, score, music, sound),
    // then turns ConfigDev::releaseLevel off.
    void LoadLocalData();

    // Read: a current level of 1 is first replaced in memory by the SDK's highest level.
    std::int32_t NowLevel();
    // Write: stores the level and unlocks the booster its level-table row names.
    void NowLevel(std::int32_t value);

    std::int32_t MaxLevel() const { return m_maxLevel; }
    void MaxLevel(std::int32_t value);
    std::int32_t HP() const { return m_nowHP; }
    void HP(std::int32_t value);
    std::int32_t Gold() const { return m_nowCoint; }
    void Gold(std::int32_t value);
    std::int32_t Star() const { return m_nowStar; }
    void Star(std::int32_t value);
    std::int32_t Score() const { return m_nowScore; }
    void Score(std::int32_t value);

    // Add the argument (negative to spend); a sum below 0 is refused: false, nothing changes.
    bool CostHP(std::int32_t _hp);
    bool CostGold(std::int32_t _gold);
    bool CostStar(std::int32_t _star);
    bool CostScore(std::int32_t _score);

    bool U_music() const { return m_music; }
    // Stores the switch and tells the audio manager (SetBGM), when there is one.
    void U_music(bool value);
    bool U_sound() const { return m_sound; }
    void U_sound(bool value);

    // Unless forced, turns the music switch off; music already playing goes on.
    void StopGameMusic(bool _isForce);
    void ResumeGameMusic();
    void U_LevelSuccess();

    // Best stars of level `_lv`, 0 when none is stored.
    std::int32_t GetLevelStart(std::int32_t _lv) const;
    // Stores `_num` only when it beats the stored best.
    void SetLevelStart(std::int32_t _lv, std::int32_t _num);
    // "S_USER_LV_" + level.
    static std::string LevelStarKey(std::int32_t _lv);

    // Plays the audio-table entry as a sound effect when the sound switch is on.
    void PlaySound(std::string_view _id);
    // Plays the audio-table entry as music when the music switch is on.
    void PlayMusic(std::string_view name);
    // The button click of the game's screens, when the sound switch is on.
    void OnBtnSound();

  private:
    static void Store(std::string_view key, std::int32_t value);
};
