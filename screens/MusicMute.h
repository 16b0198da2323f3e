#pragma once
// Silences the music while a result panel is open: remembers the stored "MusicVolume", sets
// the music to 0 when that is above 0.01, and puts it back once, however the panel goes.
class MusicMute {
  public:
    static constexpr const char* kMusicVolumeKey = "MusicVolume";
    static constexpr float kAudible = 0.01f;

    void Mute();
    // Only the first call after Mute acts.
    void Restore();
    float lastMusicVolume() const { return lastMusicVolume_; }

  private:
    float lastMusicVolume_ = 1.f;
    bool muted_ = false;
};
