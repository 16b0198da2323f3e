#pragma once
// Asks the level-data server for its clock once at start and keeps a UTC+8 time that follows
// the game clock from the answer on. Nothing in the game reads it.
//
// The server's address is a deployment setting: with no host set (the default) no request is
// made, so development runs and tests never contact an outside host. Failed requests are
// retried a few times, a few seconds apart, then given up with a log line.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class NetworkTime : public engine::Component {
  public:
    static constexpr int kPort = 8080;
    static constexpr const char* kBasePath = "/levelData";
    static constexpr const char* kTimePath = "/getTime";
    static constexpr double kTimeoutSeconds = 2;
    static constexpr int32_t kUtcPlus8Seconds = 28800;
    static constexpr int kMaxAttempts = 5;
    static constexpr float kRetryDelaySeconds = 5;

    // The server's host name; empty: no server. Set by the app before the scene loads.
    static inline std::string ServerHost;
    // "http://<host>:8080/levelData", or "" without a host.
    static std::string DefaultURL();

    std::string URL = DefaultURL();

    static inline bool isServerTime = false;
    static inline int32_t TimeStart = 0;
    static inline float GameTime = 0;

    void Start() override;
    engine::Routine getSTime();

    // The server time now: the answer plus the game seconds since it came, whole seconds.
    static int32_t Now();
    // The next multiple of 86400 after Now.
    static int32_t Zore();
};
