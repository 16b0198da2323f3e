// The speed-up row (name, amount in yuan from fen, avatar) and the avatar fetch it shares with
// the referral rows: only web addresses, a size cap, PNG or JPEG headers within the side limit,
// and the template picture kept on every failure.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/render/Texture.h"
#include "sdk/core/CommFun.h"
#include "sdk/core/Language.h"
#include "sdk/core/VaAppConfig.h"
#include "sdk/panels/BaseImage.h"
#include "sdk/panels/PanelTemplates.h"
#include "sdk/panels/RemoteAvatar.h"
#include "sdk/panels/SpeedUpItem.h"
#include "tests/sdk/panels/PanelFixture.h"
#include "tests/support/TestHttpServer.h"

namespace {

using vantrel::RemoteAvatar;
using vantrel::SpeedUpItem;
using Bytes = std::vector<std::uint8_t>;

// Encodes a plain picture with the engine's own encoder, so the result is a complete PNG that can
// be decoded.
Bytes Png(int width, int height, engine::Color colour = {0.2f, 0.6f, 0.9f, 1}) {
    engine::TexturePtr t = engine::Texture::Create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) t->SetPixel(x, y, colour);
    return t->EncodeToPNG();
}

// Copies by range, so zero bytes inside the picture are kept and do not end the string early.
std::string Text(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

// The start of a JPEG: an APP0 segment, then a baseline frame header of the given size.
Bytes JpegHeader(int width, int height) {
    Bytes b = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x06, 'J', 'F',
               'I',  'F',  0xff, 0xc0, 0x00, 0x11, 0x08};
    // Height goes before width, each as two bytes with the high one first: 480 becomes 0x01 0xe0
    // and 640 becomes 0x02 0x80. Swapping the pairs would still parse but give the sides the wrong
    // way round.
    b.push_back(static_cast<std::uint8_t>(height >> 8));
    b.push_back(static_cast<std::uint8_t>(height & 0xff));
    b.push_back(static_cast<std::uint8_t>(width >> 8));
    b.push_back(static_cast<std::uint8_t>(width & 0xff));
    // The data stops here without any picture content, so the size can be read from it but no
    // image can be decoded.
    b.push_back(0x03);
    return b;
}

// Builds single rows straight from their template, with no panel around them. Tests either compare
// the row's texts or serve an avatar from a local server and watch whether the row's sprite
// changes.
class SpeedUpItemTest : public panels_test::PackagedPanelFixture {
  protected:
    void SetUp() override {
        PackagedPanelFixture::SetUp();
        // Rows are instantiated by template name here, so the templates have to be registered
        // first.
        vantrel::PanelTemplates::RegisterAll();
        // The table holds encoded texts, so the sample is encoded with the app's language key
        // before it is applied. Its "%s" is where the amount goes.
        vantrel::Language::Apply(
            nlohmann::ordered_json{{"REDVIEW_SPEEDUP_ITEM_TEXT",
                                    vantrel::CommFun::EncodeStr(
                                        "为你加速%s元", vantrel::VaAppConfig::Ins().LanguageKey)}});
    }
    // Returns null when the template or its component is missing, so callers check before use. The
    // row is filled once, and an avatar fetch starts from there and ends in a later frame.
    SpeedUpItem* Row(const std::map<std::string, std::string>& data) {
        engine::GameObject* go =
            engine::Templates::Instantiate(std::string(SpeedUpItem::kTemplate), root_->transform());
        auto* row = go ? go->GetComponent<SpeedUpItem>() : nullptr;
        if (row) row->init(data);
        return row;
    }
    // The template's default picture is an atlas sprite; a fetched avatar makes a sprite of its
    // own texture.
    static bool ShowsDefault(SpeedUpItem* row) {
        // The sprite must exist first: without that check, a missing sprite and a missing atlas
        // picture would compare equal and pass as the default.
        return row->I_Icon->sprite() &&
               row->I_Icon->sprite() ==
                   vantrel::PanelTemplates::Sprite(vantrel::PanelTheme::Normal, "avatar_default");
    }
};

TEST_F(SpeedUpItemTest, TheAmountShowsInYuanFromWholeFen) {
    struct Case {
        const char* fen;
        const char* yuan;
    };
    // Amounts below 100 need a leading zero, "29" must not lose a fen to rounding, and "-5" must
    // keep its sign although its yuan part is 0. Text that is not a number shows as 0.00.
    const Case cases[] = {{"150", "1.50"}, {"1", "0.01"},       {"0", "0.00"},
                          {"200", "2.00"}, {"12345", "123.45"}, {"29", "0.29"},
                          {"-5", "-0.05"}, {"abc", "0.00"},     {"", "0.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        SpeedUpItem* row = Row({{"name", "旺财"}, {"amount", c.fen}, {"userIcon", ""}});
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Lb_Name->text(), "旺财");
        EXPECT_EQ(row->Lb_SpeedUpTips->text(), std::string("为你加速") + c.yuan + "元");
        engine::Object::DestroyImmediate(row->gameObject());
    }
}

TEST_F(SpeedUpItemTest, AGoodAvatarReplacesTheTemplatePicture) {
    TestHttpServer server;
    server.ServeText("/a.png", Text(Png(8, 6)), 200, "image/png");
    SpeedUpItem* row =
        Row({{"name", "小白"}, {"amount", "10"}, {"userIcon", server.Url("/a.png")}});
    ASSERT_NE(row, nullptr);
    // Holds directly after filling the row, because no frame has run yet and the reply cannot have
    // been applied.
    EXPECT_TRUE(ShowsDefault(row));
    // The reply comes from a real server over a real connection, so frames are run until the
    // picture changes.
    ASSERT_TRUE(StepUntilReal([&] { return !ShowsDefault(row); }));
    ASSERT_TRUE(row->I_Icon->sprite());
    // The width of 8 matches the served picture, which proves that this one is shown and not just
    // some other sprite.
    EXPECT_EQ(row->I_Icon->sprite()->texture->width(), 8);
    EXPECT_EQ(row->I_Icon->sprite()->pivot, (engine::Vector2{0.5f, 0.5f}));
}

TEST_F(SpeedUpItemTest, AnyBadAvatarKeepsTheTemplatePicture) {
    TestHttpServer server;
    // One pixel too wide and only 4 high: a single side over the limit is enough to refuse the
    // picture.
    server.ServeText("/huge.png", Text(Png(RemoteAvatar::kMaxSide + 1, 4)), 200, "image/png");
    server.ServeText("/note.txt", "not a picture", 200, "text/plain");
    server.ServeText("/missing.png", "", 404, "text/plain");
    std::string big = Text(Png(4, 4));
    // Starts as a good 4 x 4 PNG and is padded past the byte limit, so its header would be
    // accepted and only the size of the reply can refuse it.
    big.resize(RemoteAvatar::kMaxBytes + 100, '\0');
    server.ServeText("/big.png", big, 200, "image/png");
    // Well-formed and sent with an image type, yet refused: the decision rests on the leading
    // bytes, not on the type the server states.
    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)";
    server.ServeText("/a.svg", svg, 200, "image/svg+xml");
    struct Case {
        std::string url;
        const char* log;
    };
    // Each address is paired with the log line for its own reason, so a picture refused for the
    // wrong reason fails too. A null line means there is nothing to wait for.
    const std::vector<Case> cases = {
        {"", nullptr},
        {"file:///etc/passwd", "not a web address"},
        {"ftp://host/a.png", "not a web address"},
        {server.Url("/huge.png"), "pixels, more than"},
        {server.Url("/note.txt"), "not a PNG or JPEG"},
        {server.Url("/a.svg"), "not a PNG or JPEG"},
        {server.Url("/missing.png"), "avatar: HTTP 404"},
        {server.Url("/big.png"), "avatar: reply larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        ClearLog();
        SpeedUpItem* row = Row({{"name", "x"}, {"amount", "1"}, {"userIcon", c.url}});
        ASSERT_NE(row, nullptr);
        if (c.log) {
            // Waiting for the line shows that the fetch has ended. Without it, the default picture
            // would still be there simply because no reply had come.
            ASSERT_TRUE(StepUntilReal([&] { return Logged(c.log); })) << c.log;
        }
        Step(3);
        EXPECT_TRUE(ShowsDefault(row));
        engine::Object::DestroyImmediate(row->gameObject());
    }
}

TEST_F(SpeedUpItemTest, ARowDestroyedBeforeItsAvatarArrivesIsLeftAlone) {
    TestHttpServer server;
    server.ServeText("/a.png", Text(Png(8, 8)), 200, "image/png");
    SpeedUpItem* row = Row({{"name", "x"}, {"amount", "1"}, {"userIcon", server.Url("/a.png")}});
    ASSERT_NE(row, nullptr);
    // The row is destroyed only once the server has seen the request, so the fetch is under way
    // and not merely planned.
    ASSERT_TRUE(StepUntilReal([&] { return server.RequestCount() > 0; }));
    engine::Object::DestroyImmediate(row->gameObject());
    // The reply arrives for nobody: nothing may touch the destroyed row (ASan watches).
    ClearLog();
    // Gives a late reply 30 frames to arrive. Afterwards there must be one request, so no retry,
    // and no avatar line in the log.
    Step(30);
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_FALSE(Logged("avatar:"));
}

TEST_F(SpeedUpItemTest, HeadersGiveTheSizeBeforeAnyDecoding) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::optional<std::pair<int, int>> size;
    };
    Bytes cutPng = Png(3, 2);
    // Twenty bytes reach to the end of the width in a PNG header, and the height would need four
    // more. A reader that does not check the length would run past the end here.
    cutPng.resize(20);
    // Sizes are width first, then height. The 30000 x 30000 header still yields its size, because
    // probing only reports it and the limit is applied in Decode.
    const std::vector<Case> cases = {
        {"png", Png(3, 2), std::pair{3, 2}},
        {"jpeg", JpegHeader(640, 480), std::pair{640, 480}},
        {"huge jpeg", JpegHeader(30000, 30000), std::pair{30000, 30000}},
        {"png cut short", cutPng, std::nullopt},
        {"jpeg without a frame", Bytes{0xff, 0xd8, 0xff, 0xd9}, std::nullopt},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, std::nullopt},
        {"empty", Bytes{}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RemoteAvatar::ProbeSize(c.bytes), c.size);
    }
    std::string why;
    EXPECT_EQ(RemoteAvatar::Decode(JpegHeader(30000, 30000), why), nullptr);
    // The header has no picture data behind it, so decoding could not succeed anyway. The reason
    // given must be the size, which shows that the limit is checked before decoding is tried.
    EXPECT_NE(why.find("more than"), std::string::npos);
    EXPECT_NE(RemoteAvatar::Decode(Png(5, 5), why), nullptr);
}

TEST_F(SpeedUpItemTest, OnlyWebAddressesAreFetched) {
    struct Case {
        const char* url;
        bool web;
    };
    const Case cases[] = {{"http://a.example/x.png", true},
                          {"HTTPS://a.example/x", true},
                          {"https://", false},
                          {"http:///x", false},
                          {"file:///tmp/a.png", false},
                          {"/tmp/a.png", false},
                          {"data:image/png;base64,AA", false},
                          {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(RemoteAvatar::IsWebAddress(c.url), c.web);
    }
}

}  // namespace
