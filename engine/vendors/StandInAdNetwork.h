#pragma once
// What both desktop ad-network stand-ins share: a network thread that answers like the real
// clients do (on a thread of their own), scripted load and show outcomes, and the rewarded-ad
// object the clients hand out. Each client keeps its own StandInAdNetwork and task queue.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class StandInAdNetwork;
class StandInAd;

// Callbacks of an ad (rewarded or splash), called on the network thread. Every member has an
// empty default, so a listener takes only what its network and format deliver.
class AdListener {
  public:
    virtual ~AdListener() = default;
    virtual void OnLoaded() {}
    virtual void OnCached() {}
    virtual void OnShown() {}
    virtual void OnExposed() {}
    virtual void OnRewarded(const std::map<std::string, std::string>& /*data*/) {}
    virtual void OnRewardVerified(bool /*verified*/) {}
    virtual void OnClicked() {}
    virtual void OnCompleted() {}
    virtual void OnSkipped() {}
    virtual void OnClosed() {}
    virtual void OnError(int /*code*/, const std::string& /*message*/) {}
    // Splash only: the count-down (milliseconds left) and its end.
    virtual void OnTick(int /*msLeft*/) {}
    virtual void OnTimeOver() {}
    // The fill did not come within the load's time-out.
    virtual void OnLoadTimeout() {}
    // Native express only: the views of a load (here the ad itself, one per request), the
    // render result and a video view's cached media.
    virtual void OnNativeLoaded(const std::vector<std::shared_ptr<StandInAd>>& /*views*/) {}
    virtual void OnRenderSuccess() {}
    virtual void OnRenderFail() {}
    virtual void OnVideoCached() {}
};

// One ad of a stand-in network for one position id: a rewarded video, a splash, a native
// express view or a banner.
class StandInAd : public std::enable_shared_from_this<StandInAd> {
  public:
    enum class Kind { Reward, Splash, Native, Banner };
    StandInAd(StandInAdNetwork& network, std::string posId, Kind kind = Kind::Reward);

    Kind kind() const { return kind_; }
    // Splash: how long the network may take to fetch, in milliseconds.
    void SetFetchDelay(int ms);
    int fetchDelay() const;

    const std::string& posId() const { return posId_; }
    void SetMuted(bool muted);
    bool muted() const;
    // Held weakly: a listener that is gone hears nothing.
    void SetListener(std::weak_ptr<AdListener> listener);
    // Starts the load; the next load script (or a fill) answers on the network thread.
    void Load();
    // Plays the ad: the installed presenter shows it, else the next show script runs.
    void Show();
    // Filled and neither shown nor failed since.
    bool IsValid() const;
    bool IsReady() const { return IsValid(); }
    int Ecpm() const;
    std::string EcpmLevel() const;
    // The pre-eCPM text of the mediation network.
    std::string PreEcpm() const;
    std::string SourceName() const;
    int ShowCount() const;

    // Native views: a video view caches its media first; rendering answers with success.
    bool IsVideo() const;
    void PreloadVideo();
    void Render();
    void Close();
    bool closed() const;
    int CloseCount() const;
    int RenderCount() const;

    // Banner: not filled yet (no view to place), and the size it was made for.
    bool IsNotReady() const { return !IsValid(); }
    void SetSize(int width, int height);
    int width() const;
    int height() const;

    // Runs `call` with the listener on the network thread (tests fire any callback this way).
    void Fire(std::function<void(AdListener&)> call);

  private:
    friend class StandInAdNetwork;
    StandInAdNetwork& network_;
    const std::string posId_;
    const Kind kind_;
    int fetchDelay_ = 0;
    mutable std::mutex mutex_;
    std::weak_ptr<AdListener> listener_;
    bool muted_ = false;
    bool filled_ = false;
    int ecpm_ = 0;
    std::string ecpmLevel_;
    std::string preEcpm_;
    std::string source_;
    int shows_ = 0;
    bool video_ = false;
    bool closed_ = false;
    int closes_ = 0;
    int renders_ = 0;
    int width_ = 0;
    int height_ = 0;
};

class StandInAdNetwork {
  public:
    // How the next load answers.
    struct LoadScript {
        bool fill = true;
        int errCode = 0;
        std::string errMsg;
        int ecpm = 100;
        std::string ecpmLevel = "1";
        // The mediation network's pre-eCPM text; empty: the eCPM as text.
        std::string preEcpm;
        std::string source = "pangle";
        // A fill also reports its media cached.
        bool cache = true;
        // False: the network never answers (a time-out).
        bool answer = true;
        // Native: the view is a video ad.
        bool video = false;
    };
    // How the next show plays, when no presenter is installed.
    enum class ShowOutcome {
        Complete,    // shown, exposed, completed, rewarded, closed
        CloseEarly,  // shown, exposed, skipped, closed
        Unverified,  // shown, exposed, completed, reward verified false, closed
        Error,       // an error with showErrCode
        Silent,      // nothing: the test fires what it wants
    };
    struct ShowScript {
        ShowOutcome outcome = ShowOutcome::Silent;
        int errCode = 5012;
        std::string errMsg = "show failed";
    };
    // Shows an ad on screen; the ad's callbacks are the presenter's to fire.
    using Presenter = std::function<void(std::shared_ptr<StandInAd> ad)>;

    explicit StandInAdNetwork(std::string name);
    ~StandInAdNetwork();
    StandInAdNetwork(const StandInAdNetwork&) = delete;
    StandInAdNetwork& operator=(const StandInAdNetwork&) = delete;

    const std::string& name() const { return name_; }
    void Init(const std::string& appId);
    bool initialized() const;
    const std::string& appId() const { return appId_; }

    void ScriptLoad(LoadScript script);
    void ScriptShow(ShowScript script);
    void SetPresenter(Presenter presenter);
    // Position ids of every load asked for, oldest first.
    std::vector<std::string> LoadRequests() const;
    int ShowRequests() const;
    // The ads handed out (the newest last), for tests that fire callbacks by hand.
    std::vector<std::shared_ptr<StandInAd>> Ads() const;
    std::shared_ptr<StandInAd> LastAd() const;

    std::shared_ptr<StandInAd> CreateRewardAd(const std::string& posId);
    std::shared_ptr<StandInAd> CreateSplashAd(const std::string& posId);
    // A native express loader for the position id; each load fills one view.
    std::shared_ptr<StandInAd> CreateNativeAd(const std::string& posId);
    // A banner of that size for the position id; showing a filled banner exposes it.
    std::shared_ptr<StandInAd> CreateBannerAd(const std::string& posId, int width, int height);
    // Shows splash ads on screen; without one a splash show runs the show scripts.
    void SetSplashPresenter(Presenter presenter);

    // Runs `job` on the network thread, after every job posted before it.
    void RunOnNetworkThread(std::function<void()> job);
    // Blocks until the network thread has run every job posted so far.
    void WaitIdle();
    // Forgets scripts, presenter, requests and ads (test reset).
    void Reset();

    // Plays a show script on the ad (the presenter-less path, also used by presenters).
    static void Play(const std::shared_ptr<StandInAd>& ad, ShowOutcome outcome, int errCode = 5012,
                     const std::string& errMsg = "show failed");

  private:
    friend class StandInAd;
    void OnLoad(const std::shared_ptr<StandInAd>& ad);
    void OnShow(const std::shared_ptr<StandInAd>& ad);
    void Worker();

    const std::string name_;
    std::string appId_;
    bool initialized_ = false;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stop_ = false;
    std::deque<LoadScript> loadScripts_;
    std::deque<ShowScript> showScripts_;
    Presenter presenter_;
    Presenter splashPresenter_;
    std::vector<std::string> loadRequests_;
    int showRequests_ = 0;
    std::vector<std::shared_ptr<StandInAd>> ads_;
    std::thread thread_;
};

}  // namespace engine
