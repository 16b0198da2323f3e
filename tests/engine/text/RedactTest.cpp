// Secrets cut out of log and report texts, and short excerpts of long replies.
#include "engine/text/Redact.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Redact, SecretValuesAreReplacedWhereverTheyStand) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // In JSON the quotes around a value stay and the text between them turns into ***, while a
    // bare number turns into a bare ***. An escaped quote does not end the value, so a\"b is
    // replaced whole. A name counts when it matches in full: sbsh, msb and sbx keep their values.
    // A text cut off inside a value is still hidden up to its end.
    const Case cases[] = {
        {"JSON text", R"({"result":0,"sb":"k3y","sbsh":1})", R"({"result":0,"sb":"***","sbsh":1})"},
        {"JSON with spaces", R"({"sb" : "a\"b", "x": 1})", R"({"sb" : "***", "x": 1})"},
        {"JSON number", R"({"Token":12345,"y":2})", R"({"Token":***,"y":2})"},
        {"nested", R"({"config":{"sb":"k"},"access_token":"t"})",
         R"({"config":{"sb":"***"},"access_token":"***"})"},
        {"JSON inside a JSON text", R"({"ErrMsg":"{\"sb\":\"k3y\"}|bad"})",
         R"({"ErrMsg":"{\"sb\":\"***\"}|bad"})"},
        {"query", "http://h/syn?a=1&sb=abc&verify=v", "http://h/syn?a=1&sb=***&verify=v"},
        {"query at the end", "url?token=xyz", "url?token=***"},
        {"form in a line", "body: password=p1 user=u", "body: password=*** user=u"},
        {"names that only look alike", "sbsh=1 msb=2 {\"sbx\":\"v\"}",
         "sbsh=1 msb=2 {\"sbx\":\"v\"}"},
        {"a name without a value", R"("sb" is the key; sb alone)", R"("sb" is the key; sb alone)"},
        {"cut in the middle of a value", R"({"sb":"abc)", R"({"sb":"***")"},
        {"nothing secret", "plain text 同步回应", "plain text 同步回应"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::RedactSecrets(c.text), c.expected);
    }
}

// The check may say yes to a text with nothing to replace: "my secret" and "ticket" carry no
// value.
TEST(Redact, QuickCheckFindsEverySecretNameInAnyCase) {
    for (const char* text : {"x SB=1", "{\"Access_TOKEN\":2}", "my secret", "PassWord", "ticket"})
        EXPECT_TRUE(engine::MayHoldSecrets(text)) << text;
    // Part of a name ("tok") or a name broken by a space ("pass word") is not a hit.
    for (const char* text : {"", "plain line", "s", "tok", "pass word", "同步回应"})
        EXPECT_FALSE(engine::MayHoldSecrets(text)) << text;
}

TEST(Redact, ExcerptCutsOnACharacterBoundaryAndSaysHowLongTheTextWas) {
    EXPECT_EQ(engine::Excerpt("short", 10), "short");
    // The limit counts the bytes kept; the number in brackets is the length before the cut.
    EXPECT_EQ(engine::Excerpt(std::string(20, 'a'), 5), "aaaaa… (20 bytes)");
    // "错" is three bytes: a cut inside it drops the whole character.
    EXPECT_EQ(engine::Excerpt("a错b", 2), "a… (5 bytes)");
    // Without a limit the excerpt keeps 200 bytes; 1 << 20 is 1048576.
    EXPECT_EQ(engine::Excerpt(std::string(1 << 20, 'x')).size(),
              200u + std::string("… (1048576 bytes)").size());
}

}  // namespace
