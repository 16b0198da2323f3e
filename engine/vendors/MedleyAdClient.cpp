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

std::shared_ptr<StandInRewardAd> MedleyAdClient::LoadRewardAd(
    const AdUnit& unit, std::weak_ptr<RewardAdListener> listener) {
    {
        std::lock_guard lock(UnitMutex());
        StoredUnit() = unit;
    }
    auto ad = Network().CreateRewardAd(unit.posId);
    ad->SetMuted(unit.option.muted);
    ad->SetListener(std::move(listener));
    ad->Load();
    return ad;
}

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
