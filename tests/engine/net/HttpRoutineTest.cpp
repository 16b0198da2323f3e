/*
 * Joins a coroutine on a component to the HTTP client: a routine awaiting an HttpOperation must
 * resume from the frame loop once the reply is in, and destroying its owner must withdraw the
 * request.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/net/HttpOperation.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestHttpServer.h"

using namespace engine;

namespace {
struct Fetcher : Component {
    HttpResult result;
    bool finished = false;
    Routine Fetch(std::string url) {
        HttpRequest req;
        req.url = std::move(url);
        req.timeoutSeconds = 5;
        result = co_await HttpOperation(std::move(req));
        finished = true;
    }
};
using HttpRoutineTest = testing_support::EngineFixture;
}  // namespace

TEST_F(HttpRoutineTest, RoutineResumesWithTheReplyFromTheFrameLoop) {
    TestHttpServer server;
    server.ServeText("/hello", "world");
    auto* f = GameObject::Create("f")->AddComponent<Fetcher>();
    f->StartCoroutine(f->Fetch(server.Url("/hello")));
    // Even with a local server, the reply is delivered only by later frames, never within
    // StartCoroutine.
    EXPECT_FALSE(f->finished);
    ASSERT_TRUE(StepUntilReal([&] { return f->finished; }));
    EXPECT_TRUE(f->result.ok);
    EXPECT_EQ(f->result.body, "world");
}

TEST_F(HttpRoutineTest, DestroyingTheOwnerCancelsTheWaitingRequest) {
    TestHttpServer server;
    server.ServeNeverAnswering("/slow");
    auto* f = GameObject::Create("f")->AddComponent<Fetcher>();
    f->StartCoroutine(f->Fetch(server.Url("/slow")));
    Step(2);
    EXPECT_EQ(Http::Pending(), 1u);
    // Destroying the object drops the suspended routine and with it the request, at once and
    // without another frame; the steps afterwards would expose a late resume.
    Object::DestroyImmediate(f->gameObject());
    EXPECT_EQ(Http::Pending(), 0u);
    Step(2);
}
