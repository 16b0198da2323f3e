// The board's effect templates: every name the board asks its pools and templates for exists
// once the board is built, each skeletal effect carries the animation the board plays with art
// that loads, and the effects play, finish and go back to their pools on a running board.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "board/BoardEffects.h"
#include "board/BoardServices.h"
#include "board/EffectManager.h"
#include "board/gameConstData.h"
#include "board/useItemSpine.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/anim/SkeletonPlayer.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/CommonFunction.h"
#include "framework/ConfigTime.h"
#include "tests/board/BoardFixture.h"

namespace board_tests {
namespace {

// These tests follow effects from the template registry through the pools onto a running board.
// The two helpers find the effects by object name and reach their skeleton player.
class EffectTemplates : public BoardFixture {
  protected:
    // The objects of template `name` out of their pool and shown.
    static std::vector<engine::GameObject*> Shown(const std::string& name) {
        std::vector<engine::GameObject*> out;
        for (useItemSpine* spine : engine::FindObjectsOfType<useItemSpine>())
            if (spine->gameObject()->name() == name) out.push_back(spine->gameObject());
        return out;
    }

    // Gives null for a null object, for one without a useItemSpine and for one whose player is not
    // set, so callers need only one check.
    static engine::SkeletonPlayer* Player(engine::GameObject* go) {
        auto* spine = go ? go->GetComponent<useItemSpine>() : nullptr;
        return spine ? spine->controlAni.get() : nullptr;
    }
};

TEST_F(EffectTemplates, EveryTemplateTheBoardAsksForIsRegistered) {
    // Named in the board's code: effects, pools, fliers, banners, tiles, the piece carrier.
    std::vector<std::string> names = {"gridElimate",
                                      "lineSpine",
                                      "rainBoomSpine",
                                      "rainLine",
                                      "mofang_xian_dian",
                                      "BuShu",
                                      "BingDiBan",
                                      "ItemChuizi",
                                      "SkillOOSpine",
                                      "SkillOHSpine",
                                      "rainDoubleBoomSpine",
                                      "TianPin",
                                      "BingDong",
                                      "BingGan",
                                      "YuNi",
                                      "QiPao",
                                      "Niao",
                                      "YuNiBingDong",
                                      "ButterflySpine",
                                      "WenZi",
                                      "ItemScore",
                                      "CollectMove_01",
                                      "GridPrefab",
                                      "ligthButtomGrid",
                                      "darkButtomGrid"};
    // Named by the element table: each piece's view, its views per hits left, and the special
    // views of the plain colours (the settlement flies them).
    for (const auto& row : elimateGridInfo::GetAllInfo(1)) {
        if (!row->objName.empty()) names.push_back(row->objName);
        // The field is a list of pairs, with ";" between pairs and "," inside one. From "2,Name"
        // the second part is taken as the template's name; an entry that does not split into two
        // parts is passed over.
        for (const std::string& entry : CommonFunction::SplitFromStringList(row->strMore, ";")) {
            const std::vector<std::string> parts = CommonFunction::SplitFromStringList(entry, ",");
            if (parts.size() == 2) names.push_back(parts[1]);
        }
        // The six plain colours with four skills each add 24 names, formed from the view's name
        // and the skill's suffix.
        if (row->m_Id >= 1 && row->m_Id <= 6)
            for (SKILL_TYPE skill : {SKILL_HLINE, SKILL_VLINE, SKILL_BOOM, SKILL_FIRE})
                names.push_back(row->objName + std::string(gridControll::SkillSuffix(skill)));
    }
    // The fixed list has 25 names and the colours' specials add 24, which makes 49. Passing 60
    // therefore takes names from the element table too, so a table that came back nearly empty
    // cannot let the loop below pass.
    ASSERT_GT(names.size(), 60u);
    for (const std::string& name : names) EXPECT_TRUE(engine::Templates::Has(name)) << name;
}

TEST_F(EffectTemplates, SkeletalEffectsCarryTheAnimationTheBoardPlaysWithArtThatLoads) {
    // An empty list would make the loop below pass without checking anything.
    ASSERT_FALSE(BoardSkeletalEffects().empty());
    for (const SkeletalEffect& effect : BoardSkeletalEffects()) {
        const std::string name(effect.name);
        SCOPED_TRACE(name);
        engine::GameObject* go = EffectManager::NewInstance(name, nullptr);
        ASSERT_NE(go, nullptr);
        engine::SkeletonPlayer* player = Player(go);
        ASSERT_NE(player, nullptr) << "the board plays it through its useItemSpine";
        ASSERT_TRUE(player->valid());
        EXPECT_TRUE(player->HasAnimation(effect.animation)) << effect.animation;
        EXPECT_GT(player->Duration(effect.animation), 0.f);
        // Art is looked up by skin and slot together, because a slot can show a different sprite
        // in each skin. A missing sprite in a skin seldom used would not show up by playing the
        // default one.
        for (const engine::SkeletonSkinData& skin : player->data()->skins)
            for (const engine::SkeletonSlotData& slot : player->data()->slots) {
                const std::string sprite = player->data()->AttachmentFor(skin.name, slot.name);
                // An empty name means that the slot shows nothing in this skin, which is allowed.
                if (!sprite.empty()) {
                    EXPECT_TRUE(engine::Sprites::Exists(sprite)) << skin.name << ": " << sprite;
                }
            }
        engine::Object::DestroyImmediate(go);
    }
}

TEST_F(EffectTemplates, TheRemovalBurstHasASkinOfItsOwnForEveryMatchableElement) {
    engine::GameObject* go = EffectManager::NewInstance("gridElimate", nullptr);
    engine::SkeletonPlayer* player = Player(go);
    ASSERT_NE(player, nullptr);
    std::set<std::string> rings;
    int matchable = 0;
    for (const auto& row : elimateGridInfo::GetAllInfo(1)) {
        if (!row->isCanElimate) continue;
        ++matchable;
        const std::string skin = "candy" + std::to_string(row->m_Id);
        // SetSkin reports whether the skin exists. Stopping here keeps the ring of the previous
        // skin from being collected under this element's number.
        ASSERT_TRUE(player->SetSkin(skin)) << skin;
        // A set keeps equal names once, so two elements sharing a ring sprite would leave fewer
        // than six entries.
        rings.insert(player->slotSprite("ring"));
    }
    EXPECT_EQ(matchable, 6);
    EXPECT_EQ(rings.size(), 6u) << "each element's burst is drawn in its own colour";
    // It must end before the piece it plays under is destroyed, half a second after the
    // piece left the board at its shortest clear.
    const ConfigTime* t = ConfigTime::i();
    // The shortest of the four clear times is the tightest case, since it leaves the burst the
    // least time under its piece.
    const float shortest = std::min(
        {t->normal_elementTime, t->H_V_elementTime, t->boom_elementTime, t->raniBoom_elementTime});
    EXPECT_LT(player->Duration("xiaochu"), shortest + 0.5f);
}

TEST_F(EffectTemplates, AReusedRemovalBurstTakesTheNextPiecesSkinAndReturnsEachTime) {
    PlayOn();
    // The numbers are read before anything is cleared, while both cells still hold the pieces the
    // test means.
    const int first = At({1, 1})->Id(), second = At({4, 2})->Id();
    // With two equal colours the reused burst would keep its skin, and the checks on the change
    // would prove nothing.
    ASSERT_NE(first, second);
    ClearPiece({1, 1});
    std::vector<engine::GameObject*> shown = Shown("gridElimate");
    ASSERT_EQ(shown.size(), 1u);
    // The Ref turns false once its object is destroyed. This lets the last line tell a burst that
    // was handed back from one that went with its piece.
    engine::Ref<engine::GameObject> burst = shown.front();
    EXPECT_EQ(burst->transform()->parent(), At({1, 1})->transform()) << "under its piece";
    EXPECT_EQ(Player(burst.get())->skinName(), "candy" + std::to_string(first));
    EXPECT_EQ(Player(burst.get())->currentAnimationName(), "xiaochu");
    // Copied now, because the same burst object will show another ring after it is reused.
    const std::string firstRing = Player(burst.get())->slotSprite("ring");
    // The burst has one second to return. It must leave its piece in that time, since a child is
    // destroyed along with its parent.
    ASSERT_TRUE(StepUntil([] { return EffectManager::IdleCount("gridElimate") == 1; }, 60));
    EXPECT_FALSE(burst->activeSelf());

    ClearPiece({4, 2});
    shown = Shown("gridElimate");
    ASSERT_EQ(shown.size(), 1u);
    // One burst is idle in the pool at this point, so the second removal has to take that one.
    // This is the case where a skin left over from the first piece would show.
    EXPECT_EQ(shown.front(), burst.get()) << "the pooled burst, not a new one";
    EXPECT_EQ(Player(burst.get())->skinName(), "candy" + std::to_string(second));
    EXPECT_NE(Player(burst.get())->slotSprite("ring"), firstRing);
    ASSERT_TRUE(StepUntil([] { return EffectManager::IdleCount("gridElimate") == 1; }, 60));
    EXPECT_TRUE(burst) << "handed back before its piece's object went";
}

TEST_F(EffectTemplates, TheHammerStrikesWithChuiAndGoesWhenItsAnimationEnds) {
    PlayOn();
    // Held as a Ref because the piece may already be destroyed when the wait below looks at it; an
    // empty Ref then counts as cleared.
    engine::Ref<gridControll> target = At({3, 5});
    const float start = engine::Time::time();
    gc->userItem({3, 5}, ITEM_CHUIZI);
    engine::GameObject* found = nullptr;
    for (engine::Transform* child : gc->gridLayerControl.back()->transform()->children())
        if (child->gameObject()->name() == "ItemChuizi") found = child->gameObject();
    ASSERT_NE(found, nullptr) << "under the topmost layer";
    engine::Ref<engine::GameObject> hammer = found;
    engine::SkeletonPlayer* player = Player(found);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->currentAnimationName(), "chui");
    // The length is read while the hammer exists, as the player goes with it.
    const float chui = player->Duration("chui");

    // The piece is cleared 0.6 s after the start while the hammer is still shown.
    ASSERT_TRUE(StepUntil([&] { return !target || target->isClearning; }, 60));
    // The bound is a little under 0.6 s to allow for frame rounding, yet high enough to catch a
    // piece cleared as soon as the hammer appears.
    EXPECT_GE(engine::Time::time() - start, 0.55f);
    EXPECT_TRUE(hammer);
    // Its animation's end takes it away, long before its 4 s safety.
    ASSERT_TRUE(StepUntil([&] { return !hammer; }, static_cast<int>(chui / kFrame) + 5));
    EXPECT_LT(engine::Time::time() - start, 1.5f);
}

// One blast to set off: the pieces to place, how to start it, and the pools whose animations have
// to appear and come back.
struct PooledCase {
    const char* name;
    std::vector<std::pair<GridPos, std::string>> cells;
    std::vector<GridPos> swap;  // empty: the first cell is cleared
    std::vector<std::string> pools;
};

TEST_F(EffectTemplates, BlastAnimationsShowWhileTheyRunAndGoBackToTheirPools) {
    const PooledCase cases[] = {
        {"row rocket", {{{4, 4}, "1001"}}, {}, {"lineSpine"}},
        {"rainbow", {{{4, 4}, "17"}}, {}, {"rainBoomSpine", "rainLine"}},
        {"two bombs", {{{4, 4}, "3001"}, {{4, 5}, "3003"}}, {{4, 4}, {4, 5}}, {"SkillOOSpine"}},
        {"rocket with bomb",
         {{{4, 4}, "3001"}, {{5, 4}, "1002"}},
         {{4, 4}, {5, 4}},
         {"SkillOHSpine", "lineSpine"}},
        {"two rainbows",
         {{{4, 4}, "17"}, {{4, 5}, "17"}},
         {{4, 4}, {4, 5}},
         {"rainDoubleBoomSpine"}},
    };
    for (const PooledCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The board is set up again for each case, so the pieces of the last blast do not take
        // part in the next.
        PlayOn(c.cells);
        if (c.swap.empty())
            ClearPiece(c.cells.front().first);
        else
            Swap(c.swap[0], c.swap[1]);
        // The animations of one blast need not be on screen together, so the names are gathered
        // over the frames. The rainbow passes once its burst and its lightning have each been seen
        // playing, in either order.
        std::set<std::string> seen;
        ASSERT_TRUE(StepUntil(
            [&] {
                for (const std::string& pool : c.pools)
                    for (engine::GameObject* go : Shown(pool))
                        if (Player(go) && !Player(go)->currentAnimationName().empty())
                            seen.insert(pool);
                return seen.size() == c.pools.size();
            },
            180))
            << "every animation shows, playing";
        // The pools are looked at only when the board has come to rest, because effects still in
        // use are rightly out of them.
        Settle();
        for (const std::string& pool : c.pools) {
            EXPECT_TRUE(Shown(pool).empty()) << pool << " is still out";
            // At least one, not exactly one: a blast may use several copies, and the row rocket's
            // pool is used again by the rocket with the bomb.
            EXPECT_GE(EffectManager::IdleCount(pool), 1) << pool;
        }
    }
}

TEST_F(EffectTemplates, ParticleEffectsEndBeforeThePoolTakesThemBackAndReplayWhenReused) {
    PlayOn();
    // Effects are placed by world position, so the cell's board position is first taken through
    // the layer's transform.
    const engine::Vector3 at = gc->gridLayerControl.front()->transform()->TransformPoint(
        GameControll::getPositionByPoint(4, 4, 0));
    for (std::string_view name : BoardParticleEffects()) {
        SCOPED_TRACE(std::string(name));
        engine::Ref<engine::GameObject> effect = EffectManager::PlayEffectByPosition(name, at);
        ASSERT_TRUE(effect);
        // Sums the live particles of the emitters under the effect. Passing true takes in inactive
        // children too, so a hidden emitter with particles left would still be counted.
        auto particles = [&] {
            int n = 0;
            for (engine::ParticleEmitter* e :
                 effect->GetComponentsInChildren<engine::ParticleEmitter>(true))
                n += e->particleCount();
            return n;
        };
        // Two frames let the emitters send out their first particles. Without this the wait for
        // zero below could end before the effect had begun.
        Step(2);
        EXPECT_GT(particles(), 0);
        // Done well within the pool's 4 s, so no effect is cut off when it is taken back.
        EXPECT_TRUE(StepUntil([&] { return particles() == 0; }, 120));
        // Up to five more seconds are allowed, enough for the pool's four to run out after the
        // particles have gone.
        ASSERT_TRUE(StepUntil([&] { return EffectManager::IdleEffectCount(name) == 1; }, 300));
        EXPECT_FALSE(effect->activeSelf());

        // The same object must come back. Its emitters have already finished once, so they show
        // particles again only if they are restarted on reuse.
        EXPECT_EQ(EffectManager::PlayEffectByPosition(name, at), effect.get());
        Step(2);
        EXPECT_GT(particles(), 0) << "a reused effect plays again";
    }
}

TEST_F(EffectTemplates, TheMoveTokenFadesOnceItHasLanded) {
    engine::GameObject* token =
        EffectManager::NewInstance("BuShu", gc->gridLayerControl.back()->transform());
    ASSERT_NE(token, nullptr);
    auto* fade = token->GetComponent<FadeWhenLanded>();
    ASSERT_NE(fade, nullptr);
    auto* trail = token->GetComponentInChildren<engine::ParticleEmitter>();
    ASSERT_NE(trail, nullptr);
    // The token has not moved yet, so standing still must not count. A landing takes movement
    // first and rest after it.
    Step(5);
    EXPECT_FALSE(fade->landed()) << "standing before its flight is not a landing";
    // A flight of 10 units a frame up to x = 190. As long as the position keeps changing the token
    // stays opaque and its trail goes on.
    for (int i = 0; i < 20; ++i) {
        token->transform()->set_localPosition({static_cast<float>(i * 10), 0, 0});
        Step(1);
    }
    EXPECT_FALSE(fade->landed());
    EXPECT_FLOAT_EQ(fade->alpha(), 1.f);
    EXPECT_TRUE(trail->isEmitting());
    // Two frames at rest are enough to be taken as landed. The trail stops there, while the token
    // itself is still to fade.
    Step(2);
    EXPECT_TRUE(fade->landed());
    EXPECT_FALSE(trail->isEmitting());
    // The fade's length in frames, with two to spare for the cast that drops a fraction and for
    // rounding.
    Step(static_cast<int>(fade->fadeSeconds / kFrame) + 2);
    EXPECT_FLOAT_EQ(fade->alpha(), 0.f);
    // The fade has to reach the skeleton's own colour; the alpha kept by the component does not
    // draw anything by itself.
    EXPECT_FLOAT_EQ(token->GetComponentInChildren<engine::SkeletonPlayer>()->color.a, 0.f);
}

}  // namespace
}  // namespace board_tests

namespace board_tests {
namespace {

// The highest drawing order of any piece or cover view on the board.
int HighestPieceOrder(GameControll& gc) {
    // Inactive views are included, since a piece that is hidden now may be shown later with the
    // order it already has.
    int highest = 0;
    for (engine::SpriteRenderer* r :
         gc.scaleTran->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
        highest = std::max(highest, r->sortingOrder);
    return highest;
}

using EffectOrders = EffectTemplates;

TEST_F(EffectOrders, WhatFliesAcrossTheBoardDrawsOverEveryPiece) {
    // Covers on the opposite corners (0, 0) and (8, 8) bring in both ends of the cell range, and
    // BaseKey keeps the pieces under them as they were.
    PlayOn({{{0, 0}, BaseKey(0, 0) + "_16"}, {{8, 8}, BaseKey(8, 8) + "_16"}, {{4, 4}, "69"}});
    const int pieces = HighestPieceOrder(*gc);
    // A low number would mean that few views were found, and the comparisons below would then say
    // little.
    ASSERT_GT(pieces, 600) << "the board's views were found";
    // Every order a piece may take, the highest cell of the top layer included.
    const int ceiling = (kGridLayerCount + 1) * 200 + 80 + 81 - 200;
    // The formula comes to kGridLayerCount * 200 + 161, so each layer takes a band of 200 orders.
    // Fliers are measured against this ceiling because the pieces on this board may not reach it.
    ASSERT_LE(pieces, ceiling);

    const struct {
        const char* name;
        bool skeleton;
    } fliers[] = {{"ButterflySpine", true}, {"CollectMove_01", false}};
    for (const auto& f : fliers) {
        SCOPED_TRACE(f.name);
        engine::GameObject* go = EffectManager::NewInstance(f.name, nullptr);
        ASSERT_NE(go, nullptr);
        int lowest = 1 << 20;
        if (f.skeleton)
            for (auto* p : go->GetComponentsInChildren<engine::SkeletonPlayer>(true))
                lowest = std::min(lowest, p->sortingOrder);
        else
            for (auto* r : go->GetComponentsInChildren<engine::SpriteRenderer>(true))
                lowest = std::min(lowest, r->sortingOrder);
        // The lowest part is compared, because one part under the ceiling could slip behind a
        // piece even if the rest of the flier were above it.
        EXPECT_GT(lowest, ceiling);
        engine::Object::DestroyImmediate(go);
    }

    // The settlement's flying special and the move token that follows it.
    const std::string view = At({1, 1})->elimateGridInfo->objName + "_H";
    engine::GameObject* special = gc->createFlyAni(view, true, {0, -600}, {0, 0}, 0.5f, nullptr);
    ASSERT_NE(special, nullptr);
    const auto renderers = special->GetComponentsInChildren<engine::SpriteRenderer>(true);
    // With no renderers the loop after this would check nothing.
    ASSERT_FALSE(renderers.empty());
    for (engine::SpriteRenderer* r : renderers) EXPECT_GT(r->sortingOrder, ceiling);
    EXPECT_GT(kScoreOrder, ceiling) << "floating score numbers";
}

TEST_F(EffectOrders, ParticleEffectsTakeTheBoardScaleOnce) {
    PlayOn();
    for (float boardScale : {1.f, 0.8f, 1.25f}) {
        SCOPED_TRACE(boardScale);
        // The board's scale is held in three places: the setting, the effect layer and the pieces'
        // parent. They are changed together here, as the comparison needs them to agree.
        gameConstData::i->currentScale = boardScale;
        BoardServices::LayerEffect->set_localScale({boardScale, boardScale, boardScale});
        gc->scaleTran->set_localScale({boardScale, boardScale, boardScale});
        gridControll* piece = At({4, 4});
        engine::GameObject* effect =
            EffectManager::PlayEffect("mofang_xian_dian", piece->transform(), false);
        ASSERT_NE(effect, nullptr);
        ASSERT_GT(effect->transform()->childCount(), 0);
        // Its art at the size the pieces are drawn at.
        const float drawn = effect->transform()->GetChild(0)->lossyScale().x;
        // If an effect applied the scale itself while also standing under the scaled layer, 0.8
        // would become 0.64 and 1.25 would become 1.5625. At a scale of 1 the mistake would not
        // show, hence the other two values.
        EXPECT_NEAR(drawn, piece->transform()->lossyScale().x, 1e-5f);
        // Five seconds is longer than the pool's four, so the next pass can reuse this effect and
        // shows that the earlier scale does not stick to it.
        Step(300);  // back in its pool
    }
}

}  // namespace
}  // namespace board_tests
