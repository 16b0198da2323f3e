// The local API server's paths, one rules file each; a rules file registers its paths here
// with one line.
#include "server/LocalApiServer.h"

namespace kova_server {

void RegisterConfigRules(LocalApiServer& server);
void RegisterSyncRules(LocalApiServer& server);
void RegisterTxRules(LocalApiServer& server);
void RegisterDrawRules(LocalApiServer& server);
void RegisterInviteRules(LocalApiServer& server);
void RegisterEventRules(LocalApiServer& server);
void RegisterLadderRules(LocalApiServer& server);

void RegisterAllRules(LocalApiServer& server) {
    RegisterConfigRules(server);
    RegisterSyncRules(server);
    RegisterTxRules(server);
    RegisterDrawRules(server);
    RegisterInviteRules(server);
    RegisterEventRules(server);
    RegisterLadderRules(server);
}

}  // namespace kova_server
