/*
 * Builds and runs a paged grid of level buttons on two page panels that take turns being the shown
 * one. The template builder creates both panels with their items, BuildInScene places the screen
 * hidden, and DoShowUI activates it and binds the shown panel to the page of the player's current
 * level. An arrow press fills the other panel first, then slides both, and the panels swap roles
 * when the slide completes. _nowPage counts pages of levels, while _showIdx and _NextIdx pick one
 * of the two panels; _isAct blocks the arrows during a slide. Locks and stars are read from
 * UserUtility each time an item is bound.
 */
#include "screens/UILevelScreen.h"

#include <algorithm>
#include <string>

#include "board/GameControll.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Mask.h"
#include "framework/UserUtility.h"
#include "screens/ScreenUi.h"

namespace {

void ClickSound() {
    UserUtility::Instance()->OnBtnSound();
}

// Without a board instance the request is dropped, so a tap then gives its sound and nothing more.
void StartLevelAt(int level) {
    if (GameControll* gc = GameControll::m_instance.get()) gc->StartLevel(level);
}

// A move of `dx` on local X spread over `seconds`, added step by step so that it adds to
// any other move of the same object.
engine::Tween MoveXBy(engine::Transform* t, float dx, float seconds) {
    engine::Ref<engine::Transform> target = t;
    // The distance applied so far sits behind a shared pointer: a value captured by this
    // non-mutable lambda could not be updated, and copies of the callback must share one tally.
    auto done = std::make_shared<float>(0.f);
    return engine::DOVirtual::Float(0, dx, seconds,
                                    [target, done](float v) {
                                        if (!target) return;
                                        engine::Vector3 p = target->localPosition();
                                        // Only the growth since the last step is added. If v goes
                                        // from -320 to -480, x changes by -160, whatever else
                                        // moved the object in between.
                                        p.x += v - *done;
                                        *done = v;
                                        target->set_localPosition(p);
                                    })
        .SetLink(t);
}

}  // namespace

// ---------------------------------------------------------------------------- UILevelItem

void UILevelItem::OnInitItem(int lvlId) {
    // The level is stored first because InitItemStart reads it for the stars and OnClick reads it
    // later to start the level.
    mLevel = lvlId;
    if (_txtLv) _txtLv->set_text("<color=#FFFFFF>" + std::to_string(lvlId) + "</color>");
    // The current level itself is open: with NowLevel at 7, buttons 1 to 7 open and 8 is locked.
    const bool open = UserUtility::Instance()->NowLevel() >= lvlId;
    if (_panelLock) _panelLock->SetActive(!open);
    if (_panelUnLock) _panelUnLock->SetActive(open);
    mIsOpen = open;
    // A locked button keeps its stars as they were: they sit on the open face, hidden.
    if (open) InitItemStart();
}

void UILevelItem::InitItemStart() {
    const int s = UserUtility::Instance()->GetLevelStart(mLevel);
    for (size_t i = 0; i < _listImageStart.size(); ++i) {
        engine::Image* star = _listImageStart[i].get();
        // With s = 2 the three stars pick sprites 0, 0 and 1. A missing image is skipped, and a
        // sprite list that is too short leaves the image's sprite unchanged.
        const size_t pick = static_cast<int>(i) < s ? 0 : 1;
        if (star && pick < _listSprite.size()) star->sprite = _listSprite[pick];
    }
}

// A locked button still gives the click sound; only the start depends on the open state from the
// last OnInitItem.
void UILevelItem::OnClick() {
    ClickSound();
    if (mIsOpen) StartLevelAt(mLevel);
}

// ---------------------------------------------------------------------------- UILevelScreen

int UILevelScreen::GetPageIdxByLevel(int lvl) {
    // Levels count from 1, so a multiple of 20 belongs to the page before its quotient: 20 gives 1
    // - 1 = 0 and 21 gives 1 - 0 = 1. Level 0 gives -1, which OnInit clamps.
    return lvl / kLevelsPerPage - (lvl % kLevelsPerPage == 0 ? 1 : 0);
}

// The index is that of a panel, not of a page of levels. Out of range or an empty reference gives
// null, which the callers test.
engine::Transform* UILevelScreen::Page(int idx) const {
    if (idx < 0 || idx >= static_cast<int>(_panelListItem.size())) return nullptr;
    engine::GameObject* go = _panelListItem[static_cast<size_t>(idx)].get();
    return go ? go->transform() : nullptr;
}

// The k-th child is taken as the k-th button, so a page panel must hold its buttons in level order
// with nothing else in front of them.
UILevelItem* UILevelScreen::Item(int panelIdx, int k) const {
    engine::Transform* page = Page(panelIdx);
    if (!page || k >= page->childCount()) return nullptr;
    return page->GetChild(k)->GetComponent<UILevelItem>();
}

// Each call binds the items afresh, so levels opened and stars earned since the last showing
// appear.
void UILevelScreen::DoShowUI() {
    gameObject()->SetActive(true);
    OnInit();
}

void UILevelScreen::OnInit() {
    // With 10 pages, level 201 computes page 10 and is clamped to 9. The inner max keeps the upper
    // bound at 0 or more, since std::clamp needs its bounds in order.
    const int cur = UserUtility::Instance()->NowLevel();
    // A current level past the last page (or an unset one) opens on a page that exists.
    _nowPage = std::clamp(GetPageIdxByLevel(cur), 0, std::max(0, _pageSum - 1));
    _showIdx = 0;
    for (int i = 0; i < 2; ++i)
        if (engine::Transform* page = Page(i)) {
            // Panel 0 goes to the centre and panel 1 waits at the offset, each at its own height,
            // whatever earlier slides left behind.
            const engine::Vector3 p = page->localPosition();
            page->set_localPosition({i == 0 ? 0.f : kPageOffset, p.y, 0});
        }
    // Only the shown panel is filled here; the other one gets its levels when an arrow is pressed.
    InitLevelItems(_showIdx, _nowPage);
    if (_txtLv) _txtLv->set_text("LEVEL " + std::to_string(cur));
}

// Page 2 gives levels 41 to 60: 2 * 20 + 0 + 1 up to 2 * 20 + 19 + 1.
void UILevelScreen::InitLevelItems(int panelIdx, int pageIdx) {
    for (int k = 0; k < kLevelsPerPage; ++k)
        if (UILevelItem* item = Item(panelIdx, k))
            item->OnInitItem(pageIdx * kLevelsPerPage + k + 1);
}

void UILevelScreen::OnLeftClick() {
    ClickSound();
    if (_nowPage + 1 >= _pageSum || _isAct) return;
    // The spare panel must be chosen before it is filled, and filled before it slides in, or the
    // player would see the levels of an older page.
    InitNextIdx();
    InitLevelItems(_NextIdx, _nowPage + 1);
    DoPanelAction(kPageOffset);
    // The page number moves on at once, while _showIdx changes only when the slide ends.
    ++_nowPage;
}

void UILevelScreen::OnRightClick() {
    ClickSound();
    if (_nowPage <= 0 || _isAct) return;
    InitNextIdx();
    InitLevelItems(_NextIdx, _nowPage - 1);
    // The negative start puts the incoming panel on the left, so both panels move right.
    DoPanelAction(-kPageOffset);
    --_nowPage;
}

void UILevelScreen::OnStartClick() {
    ClickSound();
    StartLevelAt(UserUtility::Instance()->NowLevel());
}

void UILevelScreen::InitNextIdx() {
    _NextIdx = _showIdx == 0 ? 1 : 0;
}

// With startPosX 1280 both panels move by -1280: the shown one goes from 0 to -1280 and the
// incoming one from 1280 to 0.
void UILevelScreen::DoPanelAction(float startPosX) {
    engine::Transform* shown = Page(_showIdx);
    engine::Transform* incoming = Page(_NextIdx);
    // Leaving before _isAct is set keeps a missing panel from blocking the arrows for good.
    if (!shown || !incoming) return;
    _isAct = true;
    incoming->set_localPosition({startPosX, shown->localPosition().y, 0});
    MoveXBy(shown, -startPosX, kShownSlideSeconds);
    engine::Ref<UILevelScreen> self = this;
    // Completion hangs on the incoming panel's tween because it is the slower one, 0.4 against 0.3
    // seconds, so the old panel has stopped before it is moved again.
    MoveXBy(incoming, -startPosX, kIncomingSlideSeconds).OnComplete([self, startPosX] {
        if (!self) return;
        if (engine::Transform* old = self->Page(self->_showIdx)) {
            const engine::Vector3 p = old->localPosition();
            old->set_localPosition({startPosX, p.y, 0});
        }
        // The swap comes after the old panel is parked, since the parking still finds it through
        // _showIdx.
        std::swap(self->_showIdx, self->_NextIdx);
        self->_isAct = false;
    });
}

void UILevelScreen::StopAct() {
    for (engine::Tween* t : {&_pAct1, &_pAct2}) {
        if (t->IsActive()) t->Kill();
        *t = {};
    }
}

// ---------------------------------------------------------------------------- layout

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using namespace screen_ui;

constexpr int kColumns = 4;
constexpr Vector2 kButtonSize{140, 150};
constexpr Vector2 kButtonPitch{160, 166};
constexpr int kStars = 3;

// Four columns put the twenty buttons in five rows around the page's centre: k = 0 lands at (-240,
// 332) and k = 19 at (240, -332).
GameObject* BuildItem(Transform* page, int k) {
    const int col = k % kColumns, row = k / kColumns;
    const Vector2 at{(static_cast<float>(col) - 1.5f) * kButtonPitch.x,
                     332.f - static_cast<float>(row) * kButtonPitch.y};
    GameObject* go = Node("Level" + std::to_string(k + 1), page, at, kButtonSize);
    auto* item = go->AddComponent<UILevelItem>();
    auto* button = go->AddComponent<engine::Button>();
    engine::Ref<UILevelItem> self = item;
    button->onClick.AddListener([self] {
        if (self) self->OnClick();
    });

    GameObject* open = Node("UnLock", go->transform(), {0, 0}, kButtonSize);
    AddImage(open, "level_open", /*raycast=*/true);
    item->_panelUnLock = open;
    engine::Text* number = Label("Num", open->transform(), "", 48, {0, 14}, {130, 70}, kWhite);
    number->fontStyle = engine::FontStyle::Bold;
    item->_txtLv = number;
    // The stars sit on the open face, so a locked button never shows stale ones.
    for (int i = 0; i < kStars; ++i) {
        const float x = (static_cast<float>(i) - 1.f) * 38.f;
        // The middle star sits 6 units lower than its neighbours.
        const float y = i == 1 ? -44.f : -38.f;
        item->_listImageStart.emplace_back(
            ImageNode("Star" + std::to_string(i), open->transform(), "star_off", {x, y}, {36, 36}));
    }
    item->_listSprite = {Art("star_on"), Art("star_off")};

    GameObject* lock = Node("Lock", go->transform(), {0, 0}, kButtonSize);
    AddImage(lock, "level_lock", /*raycast=*/true);
    item->_panelLock = lock;
    return go;
}

GameObject* BuildLevelScreen(Transform* parent) {
    GameObject* root = Fill("UILevel", parent);
    AddImage(root, "level_bg", /*raycast=*/true);
    auto* screen = root->AddComponent<UILevelScreen>();
    screen->_levelPanel = root;
    engine::Ref<UILevelScreen> self = screen;

    ImageNode("TitleBoard", root->transform(), "level_title", {0, 520}, {460, 120});
    engine::Text* title = Label("Title", root->transform(), "", 52, {0, 526}, {420, 80}, kWhite);
    title->fontStyle = engine::FontStyle::Bold;
    screen->_txtLv = title;

    GameObject* board = Node("Pages", root->transform(), {0, 30}, {700, 880});
    ImageNode("Frame", board->transform(), "level_frame", {0, 0}, {700, 880});
    // The mask clips to the 700-wide board, so a panel parked 1280 units away stays out of sight.
    board->AddComponent<engine::RectMask2D>();
    for (int p = 0; p < 2; ++p) {
        GameObject* page = Node("Page" + std::to_string(p), board->transform(), {0, 0}, {700, 880});
        // Buttons are added in ascending k, the order in which Item looks them up.
        for (int k = 0; k < UILevelScreen::kLevelsPerPage; ++k) BuildItem(page->transform(), k);
        screen->_panelListItem.emplace_back(page);
    }

    // OnLeftClick pages forward: it sits behind the right-pointing arrow, as a player expects.
    engine::Button* back =
        ButtonNode("BtnPrev", root->transform(), "level_arrow", {-280, -520}, {110, 110}, [self] {
            if (self) self->OnRightClick();
        });
    // The negative X scale mirrors the shared arrow art to point left.
    back->transform()->set_localScale({-1, 1, 1});
    ButtonNode("BtnNext", root->transform(), "level_arrow", {280, -520}, {110, 110}, [self] {
        if (self) self->OnLeftClick();
    });
    engine::Button* start =
        ButtonNode("BtnStart", root->transform(), "ui/button", {0, -520}, {300, 104}, [self] {
            if (self) self->OnStartClick();
        });
    engine::Text* startText =
        Label("Text", start->transform(), "START", 44, {0, 4}, {260, 70}, kWhite);
    startText->fontStyle = engine::FontStyle::Bold;
    return root;
}

}  // namespace

void UILevelScreen::RegisterTemplate() {
    engine::Templates::Register("UILevel", BuildLevelScreen);
}

UILevelScreen* UILevelScreen::BuildInScene(Transform* parent, GameControll* gc) {
    // The template is registered on first need, so callers need not do it beforehand.
    if (!engine::Templates::Has("UILevel")) RegisterTemplate();
    GameObject* go = engine::Templates::Instantiate("UILevel", parent);
    auto* screen = go ? go->GetComponent<UILevelScreen>() : nullptr;
    if (!screen) return nullptr;
    go->SetActive(false);
    if (gc) gc->_panelLevel = screen;
    return screen;
}
