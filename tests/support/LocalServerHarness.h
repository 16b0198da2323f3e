#pragma once
// The local API server for tests: the packaged options (signing salt, served configuration)
// with changes to the configuration and a fixed seed, started on a free loopback port and
// stopped with the harness. Point the SDK at BaseUrl() and give it config().
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "server/LocalApiServer.h"

namespace testing_support {

class LocalServerHarness {
  public:
    // `dataFile` "" keeps the state in memory.
    explicit LocalServerHarness(
        const nlohmann::ordered_json& configChanges = nlohmann::ordered_json::object(),
        std::uint64_t seed = 11, const std::string& dataFile = "");
    ~LocalServerHarness();

    bool Started() const { return started_; }
    std::string BaseUrl() const { return server_->BaseUrl(); }
    // The configuration the server serves (without its ServerAddr).
    const nlohmann::ordered_json& config() const { return server_->Config(); }
    kova_server::LocalApiServer& server() { return *server_; }

  private:
    std::unique_ptr<kova_server::LocalApiServer> server_;
    bool started_ = false;
};

}  // namespace testing_support
