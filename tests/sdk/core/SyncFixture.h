#pragma once
// ApiFixture plus the profile sync's hooks cleared, the server clock reset and helpers that
// read the analytics events and the server's record of the sync requests.
#include <string>
#include <vector>

#include "framework/Storage.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/DataTimeHelper.h"
#include "sdk/core/SyncData.h"
#include "sdk/core/SyncMakeUrl.h"
#include "tests/sdk/core/ApiFixture.h"

namespace sdk_test {

class SyncFixture : public ApiFixture {
  protected:
    using Json = nlohmann::ordered_json;
    using Request = testing_support::FakeApiServer::Request;

    void SetUp() override {
        ApiFixture::SetUp();
        ResetHooks();
        // A restored identity asks for the risk level; keep that answer quiet.
        server_->AnswerJson("get_risk", Json{{"result", 0}, {"riskLevel", 1}});
    }
    void TearDown() override {
        ResetHooks();
        ApiFixture::TearDown();
    }

    // Names of the analytics events written so far, oldest first.
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& e : Events()) names.push_back(e.value("event", ""));
        return names;
    }
    int CountEvents(const std::string& name) const {
        int n = 0;
        for (const auto& e : Events())
            if (e.value("event", "") == name) ++n;
        return n;
    }
    // The attribute of the last event of that name; "<none>" when there is no such event.
    std::string LastEventAttribute(const std::string& name, const std::string& key) const {
        std::string value = "<none>";
        for (const auto& e : Events())
            if (e.value("event", "") == name) value = e["attributes"].value(key, "<missing>");
        return value;
    }

    // "METHOD path" of every request but the risk requests, in arrival order.
    std::vector<std::string> SyncTraffic() const {
        std::vector<std::string> out;
        for (const Request& r : server_->Requests())
            if (r.path != "get_risk") out.push_back(r.method + " " + r.path);
        return out;
    }

    bool WaitForRequests(const std::string& path, std::size_t n) {
        return PumpUntil([&] { return server_->RequestCount(path) >= n; });
    }

  private:
    static void ResetHooks() {
        vantrel::SyncData::InitStepData = nullptr;
        vantrel::SyncMakeUrl::RedBagBalance = nullptr;
        vantrel::CommFun::SetGateServices({});
        vantrel::DataTimeHelper::set_ServerTime(0);
    }
};

}  // namespace sdk_test
