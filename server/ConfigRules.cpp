// The configuration "regist" (signed with the shared salt, pointing the SDK at this server and
// the page addresses at this server's pages),
// the server clock "servertime", and the unsigned "get_risk" and "recommend_nick".
#include <string>

#include "server/LocalApiServer.h"

namespace kova_server {

void RegisterConfigRules(LocalApiServer& server) {
    server.Route("regist", Signing::Verify, [](const ApiRequest&, LocalApiServer& s) {
        LocalApiServer::Json config = s.Config();
        if (s.Port() > 0) {
            config["ServerAddr"] = s.BaseUrl();
            // A page address given as a path is a page of this server.
            for (const char* key : {"AgreementPageUrl", "DownLoadJumpUrl"}) {
                auto page = config.find(key);
                if (page == config.end() || !page->is_string()) continue;
                std::string path = page->get<std::string>();
                if (path.empty() || path.front() != '/') continue;
                while (!path.empty() && path.back() == '/') path.pop_back();
                *page = s.BaseUrl() + path;
            }
        }
        const std::string signature = SignConfig(config, s.options().salt);
        return Ok({{"sbsh", 0},
                   {"servertime", s.Now()},
                   {"s", signature},
                   {"config", std::move(config)}});
    });
    server.Route("servertime", Signing::Verify, [](const ApiRequest&, LocalApiServer& s) {
        return Ok({{"servertime", s.Now()}});
    });
    server.Route("get_risk", Signing::None, [](const ApiRequest&, LocalApiServer&) {
        return Ok({{"riskLevel", 1}});
    });
    server.Route("recommend_nick", Signing::None, [](const ApiRequest&, LocalApiServer& s) {
        return Ok({{"nick", "玩家" + std::to_string(1000 + s.Rng()() % 9000)}});
    });
}

}  // namespace kova_server
