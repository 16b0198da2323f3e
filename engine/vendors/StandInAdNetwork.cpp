#include "engine/vendors/StandInAdNetwork.h"

#include <utility>

namespace engine {

StandInRewardAd::StandInRewardAd(StandInAdNetwork& network, std::string posId)
    : network_(network), posId_(std::move(posId)) {}

void StandInRewardAd::SetMuted(bool muted) {
    std::lock_guard lock(mutex_);
    muted_ = muted;
}

bool StandInRewardAd::muted() const {
    std::lock_guard lock(mutex_);
    return muted_;
}

void StandInRewardAd::SetListener(std::weak_ptr<RewardAdListener> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

void StandInRewardAd::Load() {
    network_.OnLoad(shared_from_this());
}

void StandInRewardAd::Show() {
    network_.OnShow(shared_from_this());
}

bool StandInRewardAd::IsValid() const {
    std::lock_guard lock(mutex_);
    return filled_;
}

int StandInRewardAd::Ecpm() const {
    std::lock_guard lock(mutex_);
    return ecpm_;
}

std::string StandInRewardAd::EcpmLevel() const {
    std::lock_guard lock(mutex_);
    return ecpmLevel_;
}

std::string StandInRewardAd::PreEcpm() const {
    std::lock_guard lock(mutex_);
    return preEcpm_;
}

std::string StandInRewardAd::SourceName() const {
    std::lock_guard lock(mutex_);
    return source_;
}

int StandInRewardAd::ShowCount() const {
    std::lock_guard lock(mutex_);
    return shows_;
}

void StandInRewardAd::Fire(std::function<void(RewardAdListener&)> call) {
    network_.RunOnNetworkThread([self = shared_from_this(), call = std::move(call)] {
        std::shared_ptr<RewardAdListener> listener;
        {
            std::lock_guard lock(self->mutex_);
            listener = self->listener_.lock();
        }
        if (listener) call(*listener);
    });
}

StandInAdNetwork::StandInAdNetwork(std::string name)
    : name_(std::move(name)), thread_([this] { Worker(); }) {}

StandInAdNetwork::~StandInAdNetwork() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void StandInAdNetwork::Init(const std::string& appId) {
    std::lock_guard lock(mutex_);
    appId_ = appId;
    initialized_ = true;
}

bool StandInAdNetwork::initialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

void StandInAdNetwork::ScriptLoad(LoadScript script) {
    std::lock_guard lock(mutex_);
    loadScripts_.push_back(std::move(script));
}

void StandInAdNetwork::ScriptShow(ShowScript script) {
    std::lock_guard lock(mutex_);
    showScripts_.push_back(std::move(script));
}

void StandInAdNetwork::SetPresenter(Presenter presenter) {
    std::lock_guard lock(mutex_);
    presenter_ = std::move(presenter);
}

std::vector<std::string> StandInAdNetwork::LoadRequests() const {
    std::lock_guard lock(mutex_);
    return loadRequests_;
}

int StandInAdNetwork::ShowRequests() const {
    std::lock_guard lock(mutex_);
    return showRequests_;
}

std::vector<std::shared_ptr<StandInRewardAd>> StandInAdNetwork::Ads() const {
    std::lock_guard lock(mutex_);
    return ads_;
}

std::shared_ptr<StandInRewardAd> StandInAdNetwork::LastAd() const {
    std::lock_guard lock(mutex_);
    return ads_.empty() ? nullptr : ads_.back();
}

std::shared_ptr<StandInRewardAd> StandInAdNetwork::CreateRewardAd(const std::string& posId) {
    auto ad = std::make_shared<StandInRewardAd>(*this, posId);
    std::lock_guard lock(mutex_);
    ads_.push_back(ad);
    return ad;
}

void StandInAdNetwork::RunOnNetworkThread(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void StandInAdNetwork::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void StandInAdNetwork::Reset() {
    WaitIdle();
    std::lock_guard lock(mutex_);
    loadScripts_.clear();
    showScripts_.clear();
    presenter_ = nullptr;
    loadRequests_.clear();
    showRequests_ = 0;
    ads_.clear();
}

void StandInAdNetwork::Worker() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

void StandInAdNetwork::OnLoad(const std::shared_ptr<StandInRewardAd>& ad) {
    LoadScript script;
    {
        std::lock_guard lock(mutex_);
        loadRequests_.push_back(ad->posId());
        if (!loadScripts_.empty()) {
            script = std::move(loadScripts_.front());
            loadScripts_.pop_front();
        }
    }
    if (!script.answer) return;
    if (!script.fill) {
        ad->Fire([script](RewardAdListener& l) { l.OnError(script.errCode, script.errMsg); });
        return;
    }
    {
        std::lock_guard lock(ad->mutex_);
        ad->filled_ = true;
        ad->ecpm_ = script.ecpm;
        ad->ecpmLevel_ = script.ecpmLevel;
        ad->preEcpm_ = script.preEcpm.empty() ? std::to_string(script.ecpm) : script.preEcpm;
        ad->source_ = script.source;
    }
    ad->Fire([](RewardAdListener& l) { l.OnLoaded(); });
    if (script.cache) ad->Fire([](RewardAdListener& l) { l.OnCached(); });
}

void StandInAdNetwork::OnShow(const std::shared_ptr<StandInRewardAd>& ad) {
    Presenter presenter;
    ShowScript script;
    {
        std::lock_guard lock(mutex_);
        ++showRequests_;
        presenter = presenter_;
        if (!presenter && !showScripts_.empty()) {
            script = std::move(showScripts_.front());
            showScripts_.pop_front();
        }
    }
    {
        std::lock_guard lock(ad->mutex_);
        ++ad->shows_;
    }
    if (presenter) {
        presenter(ad);
        return;
    }
    Play(ad, script.outcome, script.errCode, script.errMsg);
}

void StandInAdNetwork::Play(const std::shared_ptr<StandInRewardAd>& ad, ShowOutcome outcome,
                            int errCode, const std::string& errMsg) {
    if (outcome == ShowOutcome::Silent) return;
    {
        std::lock_guard lock(ad->mutex_);
        ad->filled_ = false;
    }
    if (outcome == ShowOutcome::Error) {
        ad->Fire([errCode, errMsg](RewardAdListener& l) { l.OnError(errCode, errMsg); });
        return;
    }
    ad->Fire([outcome](RewardAdListener& l) {
        l.OnShown();
        l.OnExposed();
        switch (outcome) {
            case ShowOutcome::Complete:
                l.OnCompleted();
                l.OnRewarded({{"rewardName", "reward"}});
                l.OnRewardVerified(true);
                break;
            case ShowOutcome::Unverified:
                l.OnCompleted();
                l.OnRewardVerified(false);
                break;
            default:
                l.OnSkipped();
                break;
        }
        l.OnClosed();
    });
}

}  // namespace engine
