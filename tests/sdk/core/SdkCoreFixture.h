#pragma once
// A clean SDK state per test on top of the headless engine: a temporary data folder (the
// analytics file lands there), the analytics service started as after a consent given on an
// earlier run (tests of the consent reset it), the packaged SDK settings with logging on, a
// fresh reporter, no configuration, an empty text table and no stored "ForcedLog".
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Paths.h"
#include "engine/assets/Resources.h"
#include "engine/vendors/StatClient.h"
#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/ConfigData.h"
#include "sdk/core/Language.h"
#include "sdk/core/Report.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/core/VantrelSDK.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestFolder.h"

namespace sdk_test {

class SdkCoreFixture : public testing_support::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Paths::SetDataDir(data_.path());
        engine::StatClient::Reset();
        (void)engine::StatClient::Init(/*startRecord=*/"");
        settings_ = engine::Resources::LoadJson(vantrel::VaAppConfig::kResourcePath)
                        .value_or(nlohmann::ordered_json::object());
        settings_["IsDebug"] = true;
        settings_["IsRemoteTestOpt"] = false;
        vantrel::VaAppConfig::Load(settings_);
        StorageMgr::Storage::removeStorage("ForcedLog");
        vantrel::VantrelSDK::_setReport(std::make_unique<vantrel::Report>());
        vantrel::VantrelSDK::_setConfig(nullptr);
        vantrel::Language::Clear();
    }
    void TearDown() override {
        vantrel::VantrelSDK::_setReport(nullptr);
        vantrel::VantrelSDK::_setConfig(nullptr);
        vantrel::Language::Clear();
        StorageMgr::Storage::removeStorage("ForcedLog");
        vantrel::VaAppConfig::Load(settings_);
        engine::StatClient::Reset();
        engine::Paths::SetDataDir("");
        EngineFixture::TearDown();
    }

    // The settings of this test: the packaged ones with the given members replaced.
    void UseSettings(const nlohmann::ordered_json& changes) {
        nlohmann::ordered_json s = settings_;
        for (const auto& [k, v] : changes.items()) s[k] = v;
        vantrel::VaAppConfig::Load(s);
    }

    void UseConfig(const nlohmann::ordered_json& config) {
        vantrel::VantrelSDK::_setConfig(std::make_unique<vantrel::ConfigData>(config));
    }

    // Events written to the analytics file so far, oldest first.
    std::vector<nlohmann::json> Events() const {
        std::vector<nlohmann::json> events;
        const std::string text =
            engine_test::TestFolder::Slurp(data_ / std::string(vantrel::Report::kAnalyticsFile));
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            events.push_back(nlohmann::json::parse(text.substr(start, end - start), nullptr,
                                                   /*allow_exceptions=*/false));
            start = end + 1;
        }
        return events;
    }

    // Lines captured from the log containing `fragment`.
    int CountLogged(const std::string& fragment) const {
        int n = 0;
        for (const std::string& line : LogLines())
            if (line.find(fragment) != std::string::npos) ++n;
        return n;
    }

    engine_test::TestFolder data_;
    nlohmann::ordered_json settings_;
};

}  // namespace sdk_test
