/*
 * Keeps the player's progress, balances and sound switches in memory and writes each change
 * through to the settings store. LoadLocalData fills the fields first; from then on the getters
 * answer from memory, and a setter assigns its field before storing the value. The Cost methods
 * share one range check and pass an accepted sum to the matching setter, so memory and store move
 * together. Best stars per level have no field and are read from the store on each request.
 */
#include "framework/UserUtility.h"

#include <optional>

#include "engine/store/Settings.h"
#include "framework/AudioControl.h"
#include "framework/BoardLink.h"
#include "framework/ConfigDev.h"
#include "framework/LocalData.h"
#include "framework/Storage.h"

namespace {

engine::Settings& Settings() {
    return engine::Settings::Shared();
}

// Adds `delta` to `field` through `set` unless the sum would be negative (or overflow).
template <class Setter>
bool Cost(std::int32_t field, std::int32_t delta, Setter set) {
    // The sum is formed in 64 bits, so two 32-bit values cannot overflow before the check. With a
    // field of 30, a delta of -50 gives -20 and is refused, while -30 gives 0 and is accepted.
    const std::int64_t sum = static_cast<std::int64_t>(field) + delta;
    if (sum < 0 || sum > INT32_MAX) return false;
    set(static_cast<std::int32_t>(sum));
    return true;
}

}  // namespace

void UserUtility::Store(std::string_view key, std::int32_t value) {
    Settings().SetInt(key, value);
}

void UserUtility::LoadLocalData() {
    m_nowLevel = Settings().GetInt(kLevelKey, 1);
    // With nothing stored the highest level becomes 1000, not the 1 the field holds before
    // loading.
    m_maxLevel = Settings().GetInt(kMaxLevelKey, 1000);
    m_nowHP = Settings().GetInt(kHpKey, 0);
    m_nowCoint = Settings().GetInt(kCoinKey, 0);
    m_nowStar = Settings().GetInt(kStarKey, 0);
    m_nowScore = Settings().GetInt(kScoreKey, 0);
    // Only a stored 1 means on; a missing key reads as 1, so both switches start on.
    m_music = Settings().GetInt(kMusicKey, 1) == 1;
    m_sound = Settings().GetInt(kSoundKey, 1) == 1;
    ConfigDev::i()->releaseLevel = false;
}

std::int32_t UserUtility::NowLevel() {
    // The replacement is not written under kLevelKey, and while it stays 1 each read asks Storage
    // again.
    if (m_nowLevel == 1) m_nowLevel = StorageMgr::Storage::getInt(kSdkMaxLevelKey, 1);
    return m_nowLevel;
}

void UserUtility::NowLevel(std::int32_t value) {
    m_nowLevel = value;
    // No row, or one whose itid is 0 or less, unlocks nothing. The flag is only ever set here, so
    // going back to a lower level keeps earlier unlocks.
    if (std::optional<LevelRowInfo> row = BoardLink::GetInfoById(value); row && row->itid > 0)
        LocalData::SetBool("itemProplock" + std::to_string(row->itid), true);
    Store(kLevelKey, value);
}

void UserUtility::MaxLevel(std::int32_t value) {
    m_maxLevel = value;
    Store(kMaxLevelKey, value);
}

void UserUtility::HP(std::int32_t value) {
    m_nowHP = value;
    Store(kHpKey, value);
}

void UserUtility::Gold(std::int32_t value) {
    m_nowCoint = value;
    Store(kCoinKey, value);
}

void UserUtility::Star(std::int32_t value) {
    m_nowStar = value;
    Store(kStarKey, value);
}

void UserUtility::Score(std::int32_t value) {
    m_nowScore = value;
    Store(kScoreKey, value);
}

bool UserUtility::CostHP(std::int32_t _hp) {
    return Cost(m_nowHP, _hp, [this](std::int32_t v) { HP(v); });
}

bool UserUtility::CostGold(std::int32_t _gold) {
    return Cost(m_nowCoint, _gold, [this](std::int32_t v) { Gold(v); });
}

bool UserUtility::CostStar(std::int32_t _star) {
    return Cost(m_nowStar, _star, [this](std::int32_t v) { Star(v); });
}

bool UserUtility::CostScore(std::int32_t _score) {
    return Cost(m_nowScore, _score, [this](std::int32_t v) { Score(v); });
}

void UserUtility::U_music(bool value) {
    m_music = value;
    Store(kMusicKey, value ? 1 : 0);
    if (AudioControl* audio = AudioControl::_instance.get()) audio->SetBGM(value);
}

void UserUtility::U_sound(bool value) {
    m_sound = value;
    Store(kSoundKey, value ? 1 : 0);
    if (AudioControl* audio = AudioControl::_instance.get()) audio->SetSound(value);
}

void UserUtility::StopGameMusic(bool _isForce) {
    if (!_isForce) U_music(false);
    if (AudioControl* audio = AudioControl::_instance.get()) audio->SetBGM(m_music);
}

void UserUtility::ResumeGameMusic() {
    U_music(true);
    if (AudioControl* audio = AudioControl::_instance.get()) audio->SetBGM(m_music);
}

void UserUtility::U_LevelSuccess() {
    // The getter runs first and may swap in the SDK's level: with 1 in memory and 7 in Storage,
    // level 8 is stored.
    NowLevel(NowLevel() + 1);
}

std::string UserUtility::LevelStarKey(std::int32_t _lv) {
    return std::string(kLevelKey) + "_" + std::to_string(_lv);
}

std::int32_t UserUtility::GetLevelStart(std::int32_t _lv) const {
    return Settings().GetInt(LevelStarKey(_lv), 0);
}

void UserUtility::SetLevelStart(std::int32_t _lv, std::int32_t _num) {
    // A missing entry reads as 0, so a first result of 0 stars writes nothing.
    if (_num > GetLevelStart(_lv)) Store(LevelStarKey(_lv), _num);
}

void UserUtility::PlaySound(std::string_view _id) {
    if (m_sound) AudioControl::PlayAudioDic(_id, false);
}

void UserUtility::PlayMusic(std::string_view name) {
    if (m_music) AudioControl::PlayAudioDic(name, true);
}

void UserUtility::OnBtnSound() {
    PlaySound(kClickSound);
}
