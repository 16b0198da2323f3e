#pragma once
// The panel manager on a clean SDK state: the SDK root as a UI object, an empty bus, no
// strip or fly-in services, and helpers to use the packaged UI bundles or a bundle of the
// test's own templates.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Paths.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/Language.h"
#include "sdk/core/RuntimeData.h"
#include "sdk/core/UIMgr.h"
#include "sdk/core/VantrelSDK.h"
#include "sdk/panels/PanelMgr.h"
#include "tests/sdk/core/SdkCoreFixture.h"

namespace panels_test {

class PanelFixture : public sdk_test::SdkCoreFixture {
  protected:
    void SetUp() override {
        SdkCoreFixture::SetUp();
        StorageMgr::Storage::removeAll();
        vantrel::EventMgr::ins().destory();
        vantrel::PanelMgr::ins()._reset();
        vantrel::Panel::SetStripServices({});
        vantrel::PanelMgr::SetServices({});
        root_ = engine::GameObject::Create("VantrelSDK", nullptr, /*rect=*/true);
        vantrel::RuntimeData::VantrelRootPath = "VantrelSDK";
    }
    void TearDown() override {
        vantrel::PanelMgr::ins()._reset();
        vantrel::UIMgr::Install({});
        vantrel::Panel::SetStripServices({});
        vantrel::PanelMgr::SetServices({});
        vantrel::EventMgr::ins().destory();
        vantrel::RuntimeData::VantrelRootPath.reset();
        StorageMgr::Storage::removeAll();
        engine::Paths::SetAssetsDir("");
        SdkCoreFixture::TearDown();
    }

    static vantrel::PanelMgr& mgr() { return vantrel::PanelMgr::ins(); }

    // A normal-mode bundle "wz" in the test's own asset folder: panel name to template name.
    void UseOwnBundle(const std::vector<std::pair<std::string, std::string>>& panels) {
        const std::string assets = data_.path() + "/own";
        data_.Put("own/resources/.keep", "");
        engine::AssetBundleBuilder builder("wz");
        for (const auto& [panel, templateName] : panels)
            builder.Add(panel + ".json", R"({"template":")" + templateName + R"("})");
        std::string error;
        ASSERT_TRUE(builder.WriteFile(data_.Put("own/streaming/AB/Android/wz", ""), &error))
            << error;
        engine::Paths::SetAssetsDir(assets);
        bool loaded = false;
        mgr().PreLoadAB([&] { loaded = true; });
        ASSERT_TRUE(loaded);
        ASSERT_TRUE(mgr().AB());
    }

    // Steps until the open panel finished its opening, or its closing.
    bool StepSeconds(float seconds) {
        Step(static_cast<int>(seconds / kFrame) + 2);
        return true;
    }

    // The query members of every logged request line holding `marker`, oldest first.
    std::vector<std::map<std::string, std::string>> LoggedQueries(const std::string& marker) const {
        std::vector<std::map<std::string, std::string>> out;
        for (const std::string& line : LogLines()) {
            if (line.find(marker) == std::string::npos) continue;
            std::map<std::string, std::string> query;
            const auto mark = line.find('?');
            std::string::size_type at = mark == std::string::npos ? line.size() : mark + 1;
            while (at < line.size()) {
                auto end = line.find('&', at);
                if (end == std::string::npos) end = line.size();
                const std::string pair = line.substr(at, end - at);
                const auto eq = pair.find('=');
                if (eq != std::string::npos) query[pair.substr(0, eq)] = pair.substr(eq + 1);
                at = end + 1;
            }
            out.push_back(std::move(query));
        }
        return out;
    }

    engine::GameObject* root_ = nullptr;
};

// The installed manager with the packaged bundles, templates and text table; records the SDK
// sounds played.
class PackagedPanelFixture : public PanelFixture {
  protected:
    void SetUp() override {
        PanelFixture::SetUp();
        vantrel::Language::Init();
        vantrel::PanelMgr::Install();
        Reload();
        vantrel::EventMgr::ins().register_(
            vantrel::EVENT_KEY::PLAY_SOUND,
            vantrel::EventHandler([this](const vantrel::EventParam* p) {
                sounds_.push_back(std::any_cast<int>(p->p1));
            }));
    }
    // The bundle of the current mode, loaded again.
    void Reload() {
        mgr().ResetAB();
        bool loaded = false;
        mgr().PreLoadAB([&] { loaded = true; });
        ASSERT_TRUE(loaded);
        ASSERT_TRUE(mgr().AB());
    }
    // The button at `path` under the named open panel, clicked.
    void Click(const std::string& panel, const std::string& path) {
        engine::Transform* t = root_->transform()->Find(panel + "/" + path);
        ASSERT_TRUE(t) << panel << "/" << path;
        auto* button = t->gameObject()->GetComponent<engine::Button>();
        ASSERT_TRUE(button) << path;
        button->onClick.Invoke();
    }
    bool Shown(const std::string& path) const {
        engine::Transform* t = root_->transform()->Find(path);
        return t && t->gameObject()->activeInHierarchy();
    }
    std::string TextAt(const std::string& path) const {
        engine::Transform* t = root_->transform()->Find(path);
        auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : "<none>";
    }
    void Settle(float seconds = 0.5f) { StepSeconds(seconds); }

    std::vector<int> sounds_;
};

}  // namespace panels_test
