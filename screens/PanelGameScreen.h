#pragma once
// The in-game HUD (template "PanelGame"): move counter with its pulse, score, level title,
// star bar, goal widgets that take the flying pieces, pause button, the booster bar with its
// drawer and the board's touch surface, the reward-feature row, the hint finger and the
// skip-settlement button. The board pushes every value in; the HUD keeps only the goals.
#include <array>
#include <optional>
#include <vector>

#include "board/PanelGame.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "sdk/core/EventMgr.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine
class goalItemScreen;

class PanelGameScreen : public PanelGame {
  public:
    static inline engine::Ref<PanelGameScreen> m_instance;
    static constexpr const char* refreshGoalNum = "refreshGameGoalNum";
    static constexpr int kRewardButtons = 5;

    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Transform> goalParent;
    engine::Ref<engine::Transform> MoveTran;
    std::vector<engine::Ref<engine::GameObject>> starObj;
    engine::Ref<engine::Image> progressImg;
    std::vector<engine::Ref<engine::Transform>> propObj;
    engine::Ref<engine::Button> pauseBtn;
    engine::Ref<engine::Transform> redBagParent;
    // Sign-in, lucky wheel, hourly flash withdrawal, apprentice, target amount.
    std::vector<engine::Ref<engine::GameObject>> redBagBtnList;
    engine::Ref<engine::Transform> skillParent;
    engine::Ref<engine::Transform> m_finger;
    engine::Ref<engine::Transform> m_jumpButton;
    engine::Ref<engine::Text> m_scoreText;
    engine::Ref<engine::GameObject> m_settingRedPoint;
    // Side buttons, packed into the places in this order (right to left on the HUD): "JitterBtn",
    // "SurpriseBtn", "CqgBtn", "KefuBtn".
    std::vector<engine::Ref<engine::Transform>> sideButtons;
    engine::Sequence jumpSequence;
    engine::Sequence tipSequence;
    int targetMoveSetp = 0;

    // ---- the board's calls
    void setMoveText(int moveStep, bool isAnim) override;
    void setScoreText(int score) override;
    void setLevelText(int levelId) override;
    void updateStarShow(int starNum) override;
    void updateProgress(float f) override;
    void initGoalItem(const std::string& itemName, int itemNum, int index) override;
    void clearnGoalParent() override;
    void refreshFinger(bool isShow) override;
    void refreshFinger(bool isShow, bool isDirUpOrDown, engine::Vector3 startPos, float girdWith,
                       float time) override;
    void refreshJump(bool isShow) override;
    void setPauseBtnClick(bool flg) override;
    engine::Vector3 geMovePostion() override;
    // World position of booster button 1 to 4 (0 or less: the first).
    engine::Vector3 getItemPostion(int indexId) const;
    engine::Vector3 getGoalPostion() const;

    // ---- buttons
    void OnPauseClick();
    void onBtnJump() override;
    void onBtnSign();
    void onBtnZhuanPan();
    void onBtnMiaoSha();
    void onBtnShouTu();
    void onBtnQiangTi();
    void onBtnScore();

    // ---- SDK events
    void onAddProp(const vantrel::EventParam* p);
    void onPlaySound(const vantrel::EventParam* p);
    void onJumpLevel(const vantrel::EventParam* p);
    void restartGame(const vantrel::EventParam* p);
    // Booster of an SDK prize type (10..13 -> 1..4), -1 for any other.
    static int BoosterOfPrize(int prizeType);
    // The game sound of an SDK sound id (100..109), empty for any other.
    static const char* SoundOfId(int id);

    // Lays the active reward buttons on their arch and moves the booster bar.
    void refreshBtn();
    // The score-mode slot and the side buttons' packing.
    void checkScoreModel();
    // Arch place of button i of n shown.
    static engine::Vector2 ArchPosition(int i, int n);

    void OnAwake() override;
    void RegistEvent() override;
    void OnStart() override;
    // Each later showing lays the reward row out and packs the side buttons again: the SDK's
    // switches arrive with the remote configuration, after the HUD first ran.
    void OnEnable() override;
    void RemoveEvent() override;
    void Update() override;

  private:
    // The k-th shown side button takes the k-th of these places (world x).
    void packSideButtons();
    bool started_ = false;
    std::vector<float> sideSlotsX_;
    std::vector<float> sideSlotsY_;
    std::optional<engine::Vector2> mascotHome_;
    void _setMoveText();
    void updateCollectNum(const std::any& goalId);
    void RelayoutGoals();
    void OpenFeature(void (*opener)());
    bool layoutChecked_ = false;
};
