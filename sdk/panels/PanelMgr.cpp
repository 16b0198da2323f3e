// PanelMgr: the panel cache, the open set and stack, openings and the UI bundle switch.
#include "sdk/panels/PanelMgr.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Paths.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/LoadMgr.h"
#include "sdk/core/Report.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/PanelDefined.h"
#include "sdk/panels/PanelTemplates.h"
#include "sdk/panels/PushGamesCompt.h"

namespace vantrel {

namespace {

// Built on the first call, so it does not depend on the order of static initialisation between
// source files. Its members start empty, and until SetServices runs the fly-ins are skipped.
PanelMgrServices& Services() {
    static PanelMgrServices services;
    return services;
}

// Runs an opening's callbacks when the panel cannot open, so its opener never waits.
void AnswerFailedOpening(OpenerCallbacks callbacks) {
    // RunHide also runs a show callback that has not run yet, so both are answered in order. A
    // std::exception ends here in the log, which lets open() return normally and
    // RemoveAllExistingUi go on to the next opener.
    try {
        callbacks.RunHide();
    } catch (const std::exception& e) {
        CommFun::LogErr(std::string("UIMgr: a callback of a failed opening failed: ") + e.what());
    }
}

}  // namespace

PanelMgr& PanelMgr::ins() {
    // never destroyed: panels may report to it during static teardown
    static PanelMgr* manager = new PanelMgr();
    return *manager;
}

void PanelMgr::SetServices(PanelMgrServices services) {
    // Replaces the whole set: a member left empty in the argument clears the one set earlier.
    Services() = std::move(services);
}

const PanelMgrServices& PanelMgr::services() {
    return Services();
}

// ---------------------------------------------------------------- root

engine::Transform* PanelMgr::root() {
    // A failed lookup is not remembered: as long as no transform is kept, each call searches the
    // path again.
    if (engine::Transform* kept = _root.get()) return kept;
    const std::string path = RuntimeData::VantrelRootPath.value_or("");
    engine::GameObject* go = path.empty() ? nullptr : engine::GameObject::Find(path);
    CommFun::Log("RootPath:" + path);
    if (!go) return nullptr;
    dressRoot(go);
    _root = go->transform();
    return _root.get();
}

// Runs after each successful lookup by path, so it must accept a root that is already dressed: an
// existing canvas or child is left as it is.
void PanelMgr::dressRoot(engine::GameObject* rootObject) {
    // A UI root without a canvas of its own draws as one above the game's canvases.
    if (rootObject->rectTransform() && !rootObject->GetComponent<engine::Canvas>()) {
        auto* canvas = rootObject->AddComponent<engine::Canvas>();
        canvas->sortingOrder = kRootSortingOrder;
        rootObject->AddComponent<engine::CanvasScaler>();
        rootObject->AddComponent<engine::GraphicRaycaster>();
    }
    // The toast, the cross-promotion strip and the fly-ins are fixed children: found by name,
    // only switched on and off (the strip switches itself off when it wakes). A fly-in's
    // template exists once the library that animates it is installed.
    for (std::string_view fixed : {PanelDefined::ToastTip, PushGamesCompt::kObjectName,
                                   PanelDefined::MulRedBagAni, PanelDefined::ReceivePropAni}) {
        const std::string name(fixed);
        if (rootObject->transform()->Find(name) || !engine::Templates::Has(name)) continue;
        if (engine::GameObject* go =
                engine::Templates::Instantiate(name, rootObject->transform())) {
            go->set_name(name);
            if (fixed != PushGamesCompt::kObjectName) go->SetActive(false);
        }
    }
}

// ---------------------------------------------------------------- open set

void PanelMgr::AddUI(std::string_view name) {
    // open() does not add the name itself. A name is held once however often it is added, so a
    // single HideUI removes it.
    _panelPool.emplace(name);
}

void PanelMgr::HideUI(std::string_view name) {
    if (name.empty()) return;
    if (auto it = _panelPool.find(name); it != _panelPool.end()) _panelPool.erase(it);
}

bool PanelMgr::IsOpened(std::string_view name) {
    if (!_panelPool.contains(name)) return false;
    engine::Transform* parent = root();
    engine::Transform* child = parent ? parent->Find(std::string(name)) : nullptr;
    // A name in the set without a child under the root still counts as open; only a child that
    // exists and is inactive overrules the set.
    return !child || child->gameObject()->activeSelf();
}

Panel* PanelMgr::cached(std::string_view panelName) const {
    auto it = _panelDict.find(panelName);
    // An entry whose ref has gone null gives null as well, so open() builds a new panel and
    // overwrites the entry.
    return it == _panelDict.end() ? nullptr : it->second.get();
}

void PanelMgr::RemoveUi(std::string_view panelName) {
    // Only the cache forgets the panel: its object and its name in the open set stay.
    if (auto it = _panelDict.find(panelName); it != _panelDict.end()) _panelDict.erase(it);
}

void PanelMgr::panelDestroyed(Panel& panel) {
    auto it = _panelDict.find(panel.PanelName);
    // A panel that is no longer the cached one must not evict its successor of the same name or
    // mark that one closed.
    if (it == _panelDict.end() || it->second.get() != &panel) return;
    _panelDict.erase(it);
    // Gone with its object, it must not keep its name open: that would refuse it for ever.
    HideUI(panel.PanelName);
}

void PanelMgr::_putStack(std::string_view panelName) {
    _panelStack.emplace_back(panelName);
    // Drops the oldest request first: after opening A, B, C and D the stack holds B, C, D and
    // stackText() gives "B,C,D,". Closing a panel removes nothing here.
    while (static_cast<int>(_panelStack.size()) > kStackSize)
        _panelStack.erase(_panelStack.begin());
}

std::string PanelMgr::stackText() const {
    std::string text;
    for (const std::string& name : _panelStack) text += name + ",";
    return text;
}

void PanelMgr::report(std::string_view errMsg) const {
    if (Report* r = VantrelSDK::Report())
        r->SubmitEvent(kPopErrReport, "ErrMsg", std::string(errMsg));
}

// ---------------------------------------------------------------- opening

std::optional<std::string> PanelMgr::templateOf(std::string_view entryName) const {
    if (!_mainAB) return std::nullopt;
    std::optional<std::string> text = _mainAB->LoadText(std::string(entryName) + ".json");
    if (!text) return std::nullopt;
    // With exceptions off, malformed text yields a discarded value, which is not an object, so the
    // next check covers bad JSON too.
    const auto entry = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!entry.is_object()) return std::nullopt;
    auto it = entry.find(LoadMgr::kTemplateMember);
    if (it == entry.end() || !it->is_string()) return std::nullopt;
    std::string name = it->get<std::string>();
    if (!engine::Templates::Has(name)) return std::nullopt;
    return name;
}

// Handles one request: a name already open is refused, a cached panel is initialised again,
// otherwise the bundle entry is resolved, instantiated and cached. Each path moves onShow and
// onHide exactly once, either into the panel's init or into AnswerFailedOpening; a new early
// return must do the same or the opener is never answered.
void PanelMgr::open(std::string_view panelName, Finder finder, std::function<void(Panel&)> fill,
                    Callback onShow, Callback onHide) {
    const std::string name(panelName);
    _putStack(name);
    if (IsOpened(name)) {
        OpenerCallbacks callbacks(std::move(onShow), std::move(onHide));
        AnswerFailedOpening(std::move(callbacks));
        CommFun::Log("UIMgr: " + name + " is already open, not opened again");
        CommFun::OnError(kDuplicateErrorCode, "Name:" + name + " | Err:重复打开," + stackText());
        report("重复打开:" + name);
        return;
    }
    // A cached panel needs neither the bundle nor the root, so those checks apply only to a first
    // opening.
    Panel* panel = cached(name);
    if (panel) {
        panel->init(name, std::move(onShow), std::move(onHide));
    } else {
        if (!_mainAB) {
            onGetABError(name, 1);
            AnswerFailedOpening(OpenerCallbacks(std::move(onShow), std::move(onHide)));
            return;
        }
        std::optional<std::string> templateName = templateOf(name);
        engine::Transform* parent = root();
        if (!templateName || !parent) {
            if (!parent) CommFun::LogErr("UIMgr: no SDK root to open " + name + " under");
            onGetABError(name, 0);
            AnswerFailedOpening(OpenerCallbacks(std::move(onShow), std::move(onHide)));
            return;
        }
        engine::GameObject* go = engine::Templates::Instantiate(*templateName, parent);
        // The finder looks for the component type requested in showUI; a template without it gives
        // null and counts as a failed opening.
        panel = go ? finder(go) : nullptr;
        if (!panel) {
            // Nothing has cached this object yet, so it would otherwise stay under the root
            // unreachable through the manager.
            if (go) engine::Object::DestroyImmediate(go);
            CommFun::Log("没监测到panel,请检查继承关系!");
            report("没监测到panel:" + name);
            AnswerFailedOpening(OpenerCallbacks(std::move(onShow), std::move(onHide)));
            return;
        }
        // The template name in the entry may differ from the panel name, and IsOpened finds the
        // child by panel name.
        go->set_name(name);
        panel->init(name, std::move(onShow), std::move(onHide));
        _panelDict[name] = panel;
    }
    // Runs after init for new and cached panels alike, so it can override what init has set; a
    // refused or failed opening never gets here.
    if (fill) fill(*panel);
}

void PanelMgr::onGetABError(std::string_view panelName, int type) {
    CommFun::Log(type == 1 ? "实例化AB错误!" : "AB 获取界面错误!");
    // A type other than 1 is reported as 0.
    const std::string typeText = type == 1 ? "1" : "0";
    report("Get[" + std::string(panelName) + "]Err:" + typeText);
    CommFun::OnError(kBundleErrorCode, "Get[" + std::string(panelName) + "] Err:" + typeText);
}

// ---------------------------------------------------------------- bundle switch

void PanelMgr::PreLoadAB(Callback cb) {
    const std::string name = LoadMgr::GetABName();
    // After ResetAB the name is still remembered but nothing is loaded: load it again.
    if (_mainAB && _currentLoadABName && *_currentLoadABName == name) {
        if (cb) cb();
        return;
    }
    // The old panels go and their openers are answered before the new file is tried, whether or
    // not it loads.
    ResetAB();
    _currentLoadABName = name;
    LoadRemoteAB(name, [this, cb = std::move(cb)](BundlePtr bundle) {
        _mainAB = std::move(bundle);
        if (_mainAB) {
            (void)templateOf(PanelDefined::PromptPanel);
        } else {
            onGetABError("PreLoadAB", 0);
        }
        // Runs after a failed load too; the caller has to check AB() to tell the difference.
        if (cb) cb();
    });
}

void PanelMgr::LoadRemoteAB(std::string_view name, std::function<void(BundlePtr)> cb) {
    if (!cb) return;
    const std::string file = engine::Paths::StreamingDir() + std::string(LoadMgr::kBundleFolder) +
                             "/" + std::string(name);
    std::string error;
    BundlePtr bundle = engine::AssetBundle::LoadFromFile(file, &error);
    // A failure is only logged here, and the callback then receives null and decides what to
    // report.
    if (!bundle) CommFun::Log("UIMgr: " + error);
    cb(std::move(bundle));
}

void PanelMgr::ResetAB() {
    // Releases only the manager's share; a copy of the pointer held elsewhere keeps the bundle
    // alive.
    _mainAB.reset();
    RemoveAllExistingUi();
    EventMgr::ins().send(EVENT_KEY::AB_CHANGED);
}

void PanelMgr::RemoveAllExistingUi() {
    // Callbacks are collected first and run after both containers are cleared. One of them may
    // open a panel, which would otherwise change the map during the loop or have its fresh entry
    // wiped by the clearing.
    std::vector<OpenerCallbacks> waiting;
    std::vector<std::string> names;
    for (auto& [name, ref] : _panelDict) {
        Panel* panel = ref.get();
        if (!panel) continue;
        if (panel->IsOpen()) {
            // Taken before Destroy, so the panel has no callbacks left to answer when it is
            // destroyed.
            waiting.push_back(panel->takeOpener());
            names.push_back(name);
        }
        panel->PanelName.clear();  // its destruction no longer speaks for the name
        engine::Object::Destroy(panel->gameObject());
    }
    _panelPool.clear();
    _panelDict.clear();
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        CommFun::Log("UIMgr: " + names[i] + " closed by the bundle switch");
        AnswerFailedOpening(std::move(waiting[i]));
    }
}

// Unlike RemoveAllExistingUi, this destroys no objects and runs no opener callbacks. Names are
// cleared so that a leftover panel destroyed later cannot touch an entry of the new run.
void PanelMgr::_reset() {
    for (auto& [name, ref] : _panelDict)
        if (Panel* panel = ref.get()) panel->PanelName.clear();
    _panelDict.clear();
    _panelPool.clear();
    _panelStack.clear();
    _mainAB.reset();
    _currentLoadABName.reset();
    _root = nullptr;
}

// ---------------------------------------------------------------- fly-ins

void PanelMgr::ShowMulRedBagAni(float amount, engine::Vector3 originPos, engine::Vector3 targetPos,
                                Callback callback) {
    engine::Transform* parent = root();
    engine::Transform* child =
        parent ? parent->Find(std::string(PanelDefined::MulRedBagAni)) : nullptr;
    // The limit itself belongs to the larger group: 0.57 gives 10 envelopes, 0.58 gives 15.
    const int count = amount < kMulRedBagSmallAmount ? kMulRedBagFew : kMulRedBagMany;
    const auto& start = Services().startMulRedBagAni;
    // The callback is passed as a copy, so it is still usable below when start returns false; on
    // true the animation has taken over running it.
    if (child && start && start(child->gameObject(), count, originPos, targetPos, callback)) return;
    // Without the animation the flow goes on at once rather than wait for ever.
    CommFun::Log("UIMgr: no envelope fly-in, skipped");
    if (callback) callback();
}

// The prize type has no effect here; the icon passed in is what reaches the animation.
void PanelMgr::ShowReceivePropAni(int /*propType*/, int receiveCount, engine::Vector3 targetPos,
                                  engine::SpritePtr propIcon, Callback callback) {
    engine::Transform* parent = root();
    engine::Transform* child =
        parent ? parent->Find(std::string(PanelDefined::ReceivePropAni)) : nullptr;
    const auto& start = Services().startReceivePropAni;
    if (child && start &&
        start(child->gameObject(), receiveCount, targetPos, std::move(propIcon), callback))
        return;
    CommFun::Log("UIMgr: no prize fly-in, skipped");
    if (callback) callback();
}

}  // namespace vantrel
