// The small UI components: the grey-out switch over a subtree, feature titles and web icons
// with their gating, the free-shape tap area and the sprite images.
#include <string>
#include <vector>

#include "engine/assets/Files.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "sdk/core/AsyncDownload.h"
#include "sdk/core/EventMgr.h"
#include "sdk/core/SDKManager.h"
#include "sdk/panels/Ads1.h"
#include "sdk/panels/BaseImage.h"
#include "sdk/panels/TitleCtrl.h"
#include "sdk/panels/UIGray.h"
#include "tests/sdk/panels/PanelFixture.h"

namespace {

using vantrel::EIConType;

// A 1 x 1 PNG: what a cached web icon looks like on disk.
const std::string kOnePixelPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01"
    "\x00\x00\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41"
    "\x54\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x00\x05\x00\x01\xff\x89\x99\x3d\x1d\x00\x00"
    "\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    70);

// Uses the plain fixture, not the packaged one: the tests attach each component to a bare object
// and drive it directly.
class SmallComponentsTest : public panels_test::PanelFixture {};

TEST_F(SmallComponentsTest, GreyingCoversTheWholeSubtreeAndIsUndone) {
    // The image is added after the grey switch and the label sits on an inactive child. Both must
    // be reached, so the subtree has to be searched when the switch is set, inactive objects
    // included.
    auto* top = engine::GameObject::Create("Btn", nullptr, true);
    auto* gray = top->AddComponent<vantrel::UIGray>();
    auto* image = top->AddComponent<engine::Image>();
    auto* hidden = engine::GameObject::Create("Hidden", top->transform(), true);
    auto* label = hidden->AddComponent<engine::Text>();
    hidden->SetActive(false);

    gray->set_isGray(true);
    // Checked first, because with a null grey material the two comparisons below would pass
    // without anything having been greyed.
    ASSERT_TRUE(vantrel::UIGray::grayMaterial());
    EXPECT_EQ(image->material, vantrel::UIGray::grayMaterial());
    EXPECT_EQ(label->material, vantrel::UIGray::grayMaterial());
    // Setting the same value again applies nothing.
    image->material = engine::Material::Additive();
    // The additive material serves as a marker: applying grey again would overwrite it.
    gray->set_isGray(true);
    EXPECT_EQ(image->material, engine::Material::Additive());
    // Switching back clears the material to null, even the additive one set in between. A material
    // of one's own is not restored.
    gray->set_isGray(false);
    EXPECT_EQ(image->material, nullptr);
    EXPECT_EQ(label->material, nullptr);
}

TEST_F(SmallComponentsTest, TitlesComeFromTheTextTableOrStayAsDrawn) {
    // Fills the text table before the components run their first step.
    vantrel::Language::Init();
    struct Case {
        EIConType type;
        bool titled;
    };
    // The first two types have an entry in the text table. The other two have none and must leave
    // the label's own text alone.
    for (const Case& c : {Case{EIConType::Qiandao, true}, Case{EIConType::XingfuZP, true},
                          Case{EIConType::Miaosha, false}, Case{EIConType::None, false}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto* go = engine::GameObject::Create("Title", nullptr, true);
        auto* label = go->AddComponent<engine::Text>();
        label->set_text("模板文字");
        // The type is set right after the component is added and before the first step, so it is
        // in place when the title is chosen.
        go->AddComponent<vantrel::TitleCtrl>()->TextType = c.type;
        Step();
        // If a titled type lost its entry, "?" would be expected and the comparison would fail
        // with a readable message instead of throwing.
        const std::string expected =
            c.titled ? vantrel::SDKManager::GetTextByType(c.type).value_or("?") : "模板文字";
        EXPECT_EQ(label->text(), expected);
        EXPECT_FALSE(expected.empty());
    }
}

TEST_F(SmallComponentsTest, AnIconLoadsOnceCashFeaturesAreOnAndIsNeverReplaced) {
    const std::string url = vantrel::SDKManager::GetUrlByType(EIConType::Manghe).value();
    // The icon is in the image cache already, so the load needs no network.
    engine::GameObject* host = engine::GameObject::Create("Host");
    // Made only to ask where the icon for this address is cached; it downloads nothing here. It
    // needs a component to refer to, hence the extra object.
    vantrel::AsyncDownload cache{
        engine::Ref<engine::Component>(host->AddComponent<vantrel::IconCtrl>())};
    // CacheFile gives a full path while Put takes one relative to the data folder, so the folder
    // and the separator after it are cut off.
    data_.Put(cache.CacheFile(url).substr(data_.path().size() + 1), kOnePixelPng);

    auto* go = engine::GameObject::Create("Icon", nullptr, true);
    auto* raw = go->AddComponent<engine::RawImage>();
    go->AddComponent<vantrel::IconCtrl>()->IconType = EIConType::Manghe;
    Step(5);
    EXPECT_FALSE(raw->texture);  // no configuration

    UseConfig({{"IsOpenRedBag", 0}});
    // Changing the configuration is followed by this event each time, as the signal for the icon
    // to look at the settings again.
    vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::INIT_OVER);
    Step(5);
    EXPECT_FALSE(raw->texture);  // cash features off

    UseConfig({{"IsOpenRedBag", 1}});
    vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::INIT_OVER);
    // Loading ends at a time the test does not control, so frames are run until the texture
    // appears instead of a fixed number.
    ASSERT_TRUE(StepUntilReal([&] { return raw->texture != nullptr; }));
    const auto loaded = raw->texture;
    EXPECT_EQ(loaded->width(), 1);
    vantrel::EventMgr::ins().send(vantrel::EVENT_KEY::INIT_OVER);
    Step(5);
    // Compares the texture pointers, so loading the same picture again into a new texture would
    // fail as well.
    EXPECT_EQ(raw->texture, loaded);
}

TEST_F(SmallComponentsTest, TheTapAreaIsAFanAroundItsFirstHandle) {
    auto* go = engine::GameObject::Create("Area", nullptr, true);
    auto* area = go->AddComponent<vantrel::Ads1>();
    // Without handles there is no shape: no corners, and even the origin is not a hit.
    EXPECT_TRUE(area->Vertices().empty());
    EXPECT_FALSE(area->IsRaycastLocationValid({0, 0}, {}));

    // The first point is the hub. The others go round it, giving the triangles 0-1-2, 0-2-3,
    // 0-3-4, 0-4-5 and 0-5-1.
    const std::vector<engine::Vector2> at = {{0, 0},    {100, 0},  {50, 90},
                                             {-50, 90}, {-100, 0}, {0, -100}};
    // Pointers to the fields themselves, so the loop can assign r0 to r5 by index.
    std::vector<engine::Ref<engine::RectTransform>*> handles = {&area->r0, &area->r1, &area->r2,
                                                                &area->r3, &area->r4, &area->r5};
    for (std::size_t i = 0; i < at.size(); ++i) {
        auto* h = engine::GameObject::Create("r" + std::to_string(i), go->transform(), true);
        h->rectTransform()->anchoredPosition = at[i];
        *handles[i] = h->rectTransform();
    }
    EXPECT_EQ(area->Vertices(), at);
    EXPECT_TRUE(area->IsRaycastLocationValid({10, 10}, {}));     // triangle 0-1-2
    EXPECT_TRUE(area->IsRaycastLocationValid({20, -20}, {}));    // the closing triangle 0-5-1
    EXPECT_FALSE(area->IsRaycastLocationValid({0, 120}, {}));    // above the fan
    // The edge from (-100, 0) to (0, -100) holds points whose distances from both axes add up to
    // 100. Here they add up to 140, so the point lies beyond it.
    EXPECT_FALSE(area->IsRaycastLocationValid({-80, -60}, {}));  // between r4 and r5, outside
    area->r1 = nullptr;
    // The same point was a hit while all six handles were set. A missing handle must give a miss
    // and not a crash.
    EXPECT_FALSE(area->IsRaycastLocationValid({10, 10}, {}));
}

TEST_F(SmallComponentsTest, ASpriteImageRedrawsOnlyForANewSprite) {
    auto* go = engine::GameObject::Create("Avatar", nullptr, true);
    auto* image = go->AddComponent<vantrel::CircleImage>();
    // Two separate sprites without a texture: they count as different by identity, not by what
    // they show.
    auto a = engine::Sprite::Create(nullptr), b = engine::Sprite::Create(nullptr);
    image->set_sprite(a);
    image->set_sprite(a);
    // Two assignments of the same sprite cost one redraw.
    EXPECT_EQ(image->redrawCount(), 1);
    image->set_sprite(b);
    EXPECT_EQ(image->redrawCount(), 2);
    EXPECT_EQ(image->sprite(), b);
}

}  // namespace
