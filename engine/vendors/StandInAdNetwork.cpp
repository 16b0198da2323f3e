/*
 * Plays the part of an ad network: loads and shows take their outcome from scripts, and listeners
 * hear of it on one worker thread. Load and Show run on the caller's thread, where they pick the
 * script and update the ad; the listener calls are then queued through Fire and run in queue
 * order. A presenter, when set, takes over a show and can settle it through Play. The network's
 * mutex guards scripts, jobs and counters, each ad's mutex guards that ad's state, and the two are
 * taken one after the other, not nested.
 */
#include "engine/vendors/StandInAdNetwork.h"

#include <utility>

namespace engine {

// The ad refers to its network without owning it, so the network must outlive its ads.
StandInAd::StandInAd(StandInAdNetwork& network, std::string posId, Kind kind)
    : network_(network), posId_(std::move(posId)), kind_(kind) {}

void StandInAd::SetFetchDelay(int ms) {
    std::lock_guard lock(mutex_);
    fetchDelay_ = ms;
}

int StandInAd::fetchDelay() const {
    std::lock_guard lock(mutex_);
    return fetchDelay_;
}

void StandInAd::SetMuted(bool muted) {
    std::lock_guard lock(mutex_);
    muted_ = muted;
}

bool StandInAd::muted() const {
    std::lock_guard lock(mutex_);
    return muted_;
}

void StandInAd::SetListener(std::weak_ptr<AdListener> listener) {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

// Needs an ad owned by a shared_ptr, as the network's Create methods make it; otherwise
// shared_from_this throws. Show and Fire have the same need.
void StandInAd::Load() {
    network_.OnLoad(shared_from_this());
}

void StandInAd::Show() {
    network_.OnShow(shared_from_this());
}

// Turns true when a load fills, and false on Close or once a show is played or fails. Showing a
// banner leaves it true.
bool StandInAd::IsValid() const {
    std::lock_guard lock(mutex_);
    return filled_;
}

int StandInAd::Ecpm() const {
    std::lock_guard lock(mutex_);
    return ecpm_;
}

std::string StandInAd::EcpmLevel() const {
    std::lock_guard lock(mutex_);
    return ecpmLevel_;
}

std::string StandInAd::PreEcpm() const {
    std::lock_guard lock(mutex_);
    return preEcpm_;
}

std::string StandInAd::SourceName() const {
    std::lock_guard lock(mutex_);
    return source_;
}

int StandInAd::ShowCount() const {
    std::lock_guard lock(mutex_);
    return shows_;
}

bool StandInAd::IsVideo() const {
    std::lock_guard lock(mutex_);
    return video_;
}

void StandInAd::PreloadVideo() {
    Fire([](AdListener& l) { l.OnVideoCached(); });
}

void StandInAd::Render() {
    {
        std::lock_guard lock(mutex_);
        // Counted before the event is queued, so a listener that reads RenderCount from
        // OnRenderSuccess sees this render included.
        ++renders_;
    }
    Fire([](AdListener& l) { l.OnRenderSuccess(); });
}

// Drops the fill and queues no listener event. Repeated calls each add to the count.
void StandInAd::Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    filled_ = false;
    ++closes_;
}

int StandInAd::CloseCount() const {
    std::lock_guard lock(mutex_);
    return closes_;
}

bool StandInAd::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

int StandInAd::RenderCount() const {
    std::lock_guard lock(mutex_);
    return renders_;
}

void StandInAd::SetSize(int width, int height) {
    std::lock_guard lock(mutex_);
    width_ = width;
    height_ = height;
}

int StandInAd::width() const {
    std::lock_guard lock(mutex_);
    return width_;
}

int StandInAd::height() const {
    std::lock_guard lock(mutex_);
    return height_;
}

// The job holds the ad, so it stays alive until the event has run. The listener is held weakly and
// looked up only when the job runs: one replaced in the meantime gets no call, and one already
// destroyed drops the event.
void StandInAd::Fire(std::function<void(AdListener&)> call) {
    network_.RunOnNetworkThread([self = shared_from_this(), call = std::move(call)] {
        std::shared_ptr<AdListener> listener;
        {
            std::lock_guard lock(self->mutex_);
            listener = self->listener_.lock();
        }
        // Called after the ad's lock is released, so the listener can use the ad's methods without
        // blocking on a lock its own thread holds. The local shared_ptr keeps the listener alive
        // for the call.
        if (listener) call(*listener);
    });
}

StandInAdNetwork::StandInAdNetwork(std::string name)
    : name_(std::move(name)), thread_([this] { Worker(); }) {}

// Jobs still queued are run before the join returns, since the worker leaves only once the queue
// is empty. Must not run on the network thread, which cannot join itself.
StandInAdNetwork::~StandInAdNetwork() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so the change cannot fall between the worker's check and its sleep,
        // where the wake-up would be missed.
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

std::vector<std::shared_ptr<StandInAd>> StandInAdNetwork::Ads() const {
    std::lock_guard lock(mutex_);
    return ads_;
}

std::shared_ptr<StandInAd> StandInAdNetwork::LastAd() const {
    std::lock_guard lock(mutex_);
    return ads_.empty() ? nullptr : ads_.back();
}

std::shared_ptr<StandInAd> StandInAdNetwork::CreateRewardAd(const std::string& posId) {
    auto ad = std::make_shared<StandInAd>(*this, posId);
    std::lock_guard lock(mutex_);
    // This reference keeps the ad alive until Reset, even if the caller drops its own.
    ads_.push_back(ad);
    return ad;
}

std::shared_ptr<StandInAd> StandInAdNetwork::CreateSplashAd(const std::string& posId) {
    auto ad = std::make_shared<StandInAd>(*this, posId, StandInAd::Kind::Splash);
    std::lock_guard lock(mutex_);
    ads_.push_back(ad);
    return ad;
}

std::shared_ptr<StandInAd> StandInAdNetwork::CreateNativeAd(const std::string& posId) {
    auto ad = std::make_shared<StandInAd>(*this, posId, StandInAd::Kind::Native);
    std::lock_guard lock(mutex_);
    ads_.push_back(ad);
    return ad;
}

std::shared_ptr<StandInAd> StandInAdNetwork::CreateBannerAd(const std::string& posId, int width,
                                                            int height) {
    auto ad = std::make_shared<StandInAd>(*this, posId, StandInAd::Kind::Banner);
    // The size is set before the ad enters the list, so a reader of Ads or LastAd does not see a
    // banner without it.
    ad->SetSize(width, height);
    std::lock_guard lock(mutex_);
    ads_.push_back(ad);
    return ad;
}

void StandInAdNetwork::SetSplashPresenter(Presenter presenter) {
    std::lock_guard lock(mutex_);
    splashPresenter_ = std::move(presenter);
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
    // An empty queue is not enough, because a job is taken out before it runs; busy_ covers that
    // stretch. Calling this from a network job would wait forever, as that job itself keeps busy_
    // set.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void StandInAdNetwork::Reset() {
    // Lets queued answers finish first, so they do not spill into the next use. The app id and the
    // initialized flag survive a reset.
    WaitIdle();
    std::lock_guard lock(mutex_);
    loadScripts_.clear();
    showScripts_.clear();
    presenter_ = nullptr;
    splashPresenter_ = nullptr;
    loadRequests_.clear();
    showRequests_ = 0;
    ads_.clear();
}

void StandInAdNetwork::Worker() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        // Reached with no jobs only when stopping, so a stop request still lets the remaining jobs
        // run.
        if (jobs_.empty()) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // The job runs unlocked because it may call back into the network, for example a listener
        // that starts another load and so queues more jobs.
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        // Waiters are woken only when the job left nothing behind; one that queued a follow-up
        // keeps them asleep until that has run too.
        if (jobs_.empty()) idle_.notify_all();
    }
}

// Uses up one script per load, or a default LoadScript when none is queued. The request is
// recorded in either case, even when the script gives no answer.
void StandInAdNetwork::OnLoad(const std::shared_ptr<StandInAd>& ad) {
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
        ad->Fire([script](AdListener& l) { l.OnError(script.errCode, script.errMsg); });
        return;
    }
    {
        // The ad's values are written before any event is queued, so a listener can read them from
        // its first callback.
        std::lock_guard lock(ad->mutex_);
        ad->filled_ = true;
        ad->ecpm_ = script.ecpm;
        ad->ecpmLevel_ = script.ecpmLevel;
        // An empty preEcpm is derived from the price: ecpm 120 gives "120", while a scripted "95"
        // stays "95".
        ad->preEcpm_ = script.preEcpm.empty() ? std::to_string(script.ecpm) : script.preEcpm;
        ad->source_ = script.source;
        ad->video_ = script.video;
    }
    if (ad->kind() == StandInAd::Kind::Native) {
        // A native load answers with a list holding this one ad, and skips OnLoaded and OnCached.
        ad->Fire([ad](AdListener& l) { l.OnNativeLoaded({ad}); });
        return;
    }
    ad->Fire([](AdListener& l) { l.OnLoaded(); });
    // Queued after OnLoaded, and the single worker keeps that order.
    if (script.cache) ad->Fire([](AdListener& l) { l.OnCached(); });
}

void StandInAdNetwork::OnShow(const std::shared_ptr<StandInAd>& ad) {
    if (ad->kind() == StandInAd::Kind::Banner) {
        // A banner stays on screen until closed: a filled one is exposed, nothing more.
        {
            std::lock_guard lock(mutex_);
            ++showRequests_;
        }
        bool filled = false;
        {
            std::lock_guard lock(ad->mutex_);
            ++ad->shows_;
            filled = ad->filled_;
        }
        // The banner keeps its fill and can be exposed again by another Show. Neither a presenter
        // nor a show script is used for it.
        if (filled) ad->Fire([](AdListener& l) { l.OnExposed(); });
        return;
    }
    Presenter presenter;
    ShowScript script;
    {
        std::lock_guard lock(mutex_);
        ++showRequests_;
        presenter = ad->kind() == StandInAd::Kind::Splash ? splashPresenter_ : presenter_;
        // A script is taken only when no presenter is set, so scripts queued while one is active
        // wait for a later show.
        if (!presenter && !showScripts_.empty()) {
            script = std::move(showScripts_.front());
            showScripts_.pop_front();
        }
    }
    {
        std::lock_guard lock(ad->mutex_);
        ++ad->shows_;
        if (presenter) ad->filled_ = false;  // played once
    }
    if (presenter) {
        // Runs on the thread that called Show with no lock held, so the presenter may call Play or
        // the ad's methods directly.
        presenter(ad);
        return;
    }
    Play(ad, script.outcome, script.errCode, script.errMsg);
}

void StandInAdNetwork::Play(const std::shared_ptr<StandInAd>& ad, ShowOutcome outcome, int errCode,
                            const std::string& errMsg) {
    // A silent show sends nothing and leaves the fill untouched.
    if (outcome == ShowOutcome::Silent) return;
    {
        std::lock_guard lock(ad->mutex_);
        ad->filled_ = false;
    }
    if (outcome == ShowOutcome::Error) {
        // A failed show reports only the error; OnShown and OnClosed do not follow.
        ad->Fire([errCode, errMsg](AdListener& l) { l.OnError(errCode, errMsg); });
        return;
    }
    // The whole sequence is one job, so no other event gets in between. Complete gives shown,
    // exposed, completed, rewarded, verified true, closed; Unverified omits the reward and
    // verifies false; the remaining outcome gives shown, exposed, skipped, closed.
    ad->Fire([outcome](AdListener& l) {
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
