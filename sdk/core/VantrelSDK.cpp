#include "sdk/core/VantrelSDK.h"

#include "sdk/core/ConfigData.h"
#include "sdk/core/Report.h"

namespace vantrel {

namespace {
std::unique_ptr<vantrel::Report> g_report;
std::unique_ptr<ConfigData> g_config;
std::function<void()> g_onConfigUpdate;
}  // namespace

vantrel::Report* VantrelSDK::Report() {
    return g_report.get();
}

ConfigData* VantrelSDK::Config() {
    return g_config.get();
}

void VantrelSDK::_setReport(std::unique_ptr<vantrel::Report> report) {
    g_report = std::move(report);
}

void VantrelSDK::OnConfigUpdate() {
    if (g_onConfigUpdate) g_onConfigUpdate();
}

void VantrelSDK::_setOnConfigUpdate(std::function<void()> hook) {
    g_onConfigUpdate = std::move(hook);
}

void VantrelSDK::_setConfig(std::unique_ptr<ConfigData> config) {
    g_config = std::move(config);
}

}  // namespace vantrel
