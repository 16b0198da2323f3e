/*
 * Starts reward and splash loads on one process-wide ad network and keeps a copy of the newest
 * unit. A load stores its unit, creates the ad, attaches the listener and calls Load last. The
 * unit and the splash timeout share one mutex, so both can be read from a thread other than the
 * loading one.
 */
#include "engine/vendors/MedleyAdClient.h"

#include <mutex>
#include <utility>

namespace engine {

namespace {
std::mutex& UnitMutex() {
    static std::mutex m;
    return m;
}
MedleyAdClient::AdUnit& StoredUnit() {
    static MedleyAdClient::AdUnit unit;
    return unit;
}
float& SplashTimeout() {
    static float seconds = 0;
    return seconds;
}
}  // namespace

TaskQueue& MedleyAdClient::MainThreadQueue() {
    static TaskQueue& queue = TaskQueue::Named(kQueueName);
    return queue;
}

void MedleyAdClient::Post(std::function<void()> task) {
    MainThreadQueue().Post(std::move(task));
}

MedleyAdClient::AdManager& MedleyAdClient::GetAdManager() {
    static AdManager manager;
    return manager;
}

std::shared_ptr<StandInAd> MedleyAdClient::LoadRewardAd(const AdUnit& unit,
                                                        std::weak_ptr<AdListener> listener) {
    {
        // The lock ends before the network is called, so UnitMutex is not held while the network
        // takes its own locks.
        std::lock_guard lock(UnitMutex());
        StoredUnit() = unit;
    }
    auto ad = Network().CreateRewardAd(unit.posId);
    ad->SetMuted(unit.option.muted);
    // Must precede Load: the network thread looks the listener up when it runs an answer, and an
    // answer that finds none is lost.
    ad->SetListener(std::move(listener));
    ad->Load();
    return ad;
}

std::shared_ptr<StandInAd> MedleyAdClient::LoadSplashAd(const AdUnit& unit,
                                                        std::weak_ptr<AdListener> listener,
                                                        float timeoutSeconds) {
    {
        std::lock_guard lock(UnitMutex());
        StoredUnit() = unit;
        SplashTimeout() = timeoutSeconds;
    }
    auto ad = Network().CreateSplashAd(unit.posId);
    ad->SetListener(std::move(listener));
    ad->Load();
    return ad;
}

float MedleyAdClient::LastSplashTimeout() {
    std::lock_guard lock(UnitMutex());
    return SplashTimeout();
}

// Returns a copy, so a later load can overwrite the stored unit while the caller reads.
MedleyAdClient::AdUnit MedleyAdClient::LastUnit() {
    std::lock_guard lock(UnitMutex());
    return StoredUnit();
}

StandInAdNetwork& MedleyAdClient::Network() {
    // never destroyed: its thread may still answer during static teardown
    static StandInAdNetwork* network = new StandInAdNetwork(kQueueName);
    return *network;
}

}  // namespace engine
