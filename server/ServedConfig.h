#pragma once
// The local API server's options from the packaged data: the signing salt of the SDK settings
// (resources/Vantrel/VaAppConfig.json) and the configuration it serves, the packaged default
// configuration with the cash features on (server/ServedConfig.json laid over it).
#include <optional>
#include <string>

#include "server/LocalApiServer.h"

namespace kova_server {

// `assetsDir` is the packaged data folder; `overrides` another file laid over the packaged
// configuration instead of server/ServedConfig.json ("" for that one). None with `why` when a
// file is missing or broken.
std::optional<LocalApiServer::Options> PackagedOptions(const std::string& assetsDir,
                                                       const std::string& overrides,
                                                       std::string& why);

}  // namespace kova_server
