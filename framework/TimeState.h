#pragma once
// A cool-down gate on the game clock: closed for `duration` seconds after SetTime.
class TimeState {
  public:
    float defTime = 0.1f;  // kept for its users; nothing reads it
    float endTime = 0;

    void SetTime(float duration);
    bool IsCan() const;
};
