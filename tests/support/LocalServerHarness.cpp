/*
 * Loads the packaged options, lays the test's changes over them, then creates, opens and starts
 * the server in that order. A failed step is reported as a test failure instead of an exception,
 * and started_ becomes true only when Start succeeds.
 */
#include "tests/support/LocalServerHarness.h"

#include <gtest/gtest.h>

#include <optional>

#include "server/ServedConfig.h"

namespace testing_support {

LocalServerHarness::LocalServerHarness(const nlohmann::ordered_json& configChanges,
                                       std::uint64_t seed, const std::string& dataFile) {
    std::string why;
    std::optional<kova_server::LocalApiServer::Options> options =
        kova_server::PackagedOptions(KOVA_ASSETS_DIR, "", why);
    if (!options) {
        ADD_FAILURE() << "LocalServerHarness: " << why;
        // Default options stand in, so server_ is still created and the accessors and destructor
        // have an object to use.
        options.emplace();
    }
    // Replaces whole top-level keys; a nested object is not merged.
    for (const auto& [key, value] : configChanges.items()) options->config[key] = value;
    options->seed = seed;
    options->dataFile = dataFile;
    server_ = std::make_unique<kova_server::LocalApiServer>(std::move(*options));
    if (!server_->Open(why)) {
        ADD_FAILURE() << "LocalServerHarness: " << why;
        return;
    }
    started_ = server_->Start(0);
    if (!started_) ADD_FAILURE() << "LocalServerHarness: cannot listen on 127.0.0.1";
}

LocalServerHarness::~LocalServerHarness() {
    server_->Stop();
}

}  // namespace testing_support
