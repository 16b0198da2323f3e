#include "sdk/core/Report.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "engine/assets/Files.h"
#include "engine/assets/Paths.h"
#include "engine/device/Device.h"
#include "sdk/core/CommFun.h"

namespace vantrel {

Report::Report() {
    CommFun::Log("Report:");
}

void Report::SubmitEvent(std::string_view eventKey, StringMap dict) {
    try {
        CommFun::Log("[SubmitEvent] " + std::string(eventKey) + " : " +
                     CommFun::ParseToString(dict));

        nlohmann::ordered_json attributes = nlohmann::ordered_json::object();
        for (const auto& [key, value] : dict) attributes[key] = value;
        nlohmann::ordered_json event = {{"time", engine::Device::UtcNowSeconds()},
                                        {"event", std::string(eventKey)},
                                        {"attributes", std::move(attributes)}};
        // Bad bytes in a caller's text must not cost the event.
        const std::string line =
            event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        const std::string file = engine::Paths::DataDir() + "/" + std::string(kAnalyticsFile);
        if (!engine::Files::AppendText(file, line + "\n")) {
            CommFun::LogErr("SubmitEventError: could not append the event " +
                            std::string(eventKey) + " to " + file);
        }
    } catch (const std::exception& e) {
        CommFun::LogErr("SubmitEventError: " + std::string(eventKey) + " " + e.what());
    } catch (...) {
        CommFun::LogErr("SubmitEventError: " + std::string(eventKey));
    }
}

}  // namespace vantrel
