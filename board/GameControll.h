#pragma once
// The one component that owns the level being played: game state, moves, score and stars,
// the layered 9 x 9 board and its registries, the refill table and the settlement flags. Its
// per-frame loop advances the board only while every board animation has ended (the four
// busy counters are 0) and decides the end of the level.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/BoardTypes.h"
#include "board/MapGridStore.h"
#include "board/gameConstData.h"
#include "board/levelBean.h"
#include "board/levelInfo.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "framework/MyComponent.h"
#include "sdk/core/EventMgr.h"

namespace engine {
class Text;
class InputField;
}  // namespace engine
namespace vantrel {
class vp_Timer;
}
class gridControll;
class GridImage_Di;
class useItemSpine;
class PanelGame;
class PanelMain;
class PanelItem;
class PanelWin;
class UILevel;

class GameControll : public MyComponent {
  public:
    // Set when the component is created.
    static inline engine::Ref<GameControll> m_instance;

    // ---- busy counters: reached through the properties below
    static inline int movingCount = 0;     // pieces in motion
    static inline int collectTarget = 0;   // goal icons in flight
    static inline int ClearningCount = 0;  // pieces being cleared, booster animations, settlement
    static inline int boomCount = 0;       // running special effects and river moves

    // Getter: the count. Setter: adds `delta`, ignored when the count would go below 0.
    static int GameMovingCount() { return movingCount; }
    static void GameMovingCount(int delta) { AddToCounter(movingCount, delta); }
    static int GameCollectTarge() { return collectTarget; }
    static void GameCollectTarge(int delta) { AddToCounter(collectTarget, delta); }
    static int GameClearningCount() { return ClearningCount; }
    static void GameClearningCount(int delta) { AddToCounter(ClearningCount, delta); }
    static int GameBoomCount() { return boomCount; }
    static void GameBoomCount(int delta) { AddToCounter(boomCount, delta); }
    static bool isDrop() { return movingCount == 0; }
    static bool isCollect() { return collectTarget == 0; }
    static bool isClearn() { return ClearningCount == 0; }
    static bool isBoom() { return boomCount == 0; }
    static void ResetBusyCounters();

    // ---- instance fields, in declaration order
    std::shared_ptr<const levelBean> _levelBean;
    engine::Ref<engine::Text> debugText;
    bool isDebug = false;
    engine::Ref<engine::Transform> scaleTran;
    float tipTime = 3;
    float tipTimeLoop = 3;
    bool isOperation = false;
    float tempTipTime = 0;
    std::vector<std::vector<tipGrid>> tipPosPriority;
    std::vector<GRIDDIRECTION> tipPosDirections;
    int moveStep = 0;
    int score = 0;
    std::vector<int> starScoreList;
    std::vector<int> extraScoreTimesList;
    bool hadMove = false;
    bool _isOver = false;
    bool isStop = false;
    bool isSettlement = false;
    bool isSettlementSecond = false;
    bool isSettlementSkill = false;
    int currentLevelId = 0;
    int gameStar = 0;
    int targetIndex = 0;
    float gridBgScale = 0.9f;
    bool isUserSkill = false;
    ITEM_TYPE itemType = ITEM_NONE;
    int comboNum = 0;
    int maxComboNum = 0;
    std::map<int, std::string> comboNameDict;
    engine::Ref<useItemSpine> currComboSpine;
    engine::Vector3 middlePos;
    bool isRefresh = false;
    std::vector<engine::Ref<engine::GameObject>> gridLayerControl;
    bool isTarget = true;
    bool isNeedCreateYuni = true;
    bool isNeedCreateYuniTop = true;
    bool isNeddReturnCatWindow = true;
    bool isMoveRiver = false;
    bool bubbleSoar = true;
    engine::Ref<PanelWin> panelWin;
    engine::Ref<PanelMain> _panelMainCN;
    engine::Ref<PanelMain> _panelMainEN;
    engine::Ref<vantrel::vp_Timer> safeTimerLock;
    bool isPlaying = false;
    bool isPlayend = false;
    std::vector<engine::Ref<engine::GameObject>> AllItem;
    engine::Ref<engine::GameObject> settlementObj;
    int loopTimesForRefreshElimate = 0;
    std::vector<engine::Ref<engine::GameObject>> RainBowThunderList;
    std::vector<dropPercent> dropList;
    std::vector<GridPos> createList;
    std::vector<engine::Ref<gridControll>> bubbleList;
    int TotalDropPercent = 0;
    std::vector<GridPos> houseList;
    std::map<int, std::vector<riverEntity>> DicRiver;
    std::vector<GridPos> catWindowList;
    std::map<int, GridPos> PortalInDic;
    std::map<int, GridPos> PortalOutDic;
    std::vector<GridPos> jellySingle;
    std::map<int, std::vector<GridPos>> jellyDic;
    std::map<int, std::string> jellyDicParame;
    std::map<int, int> createMouthCoutDic;
    std::map<int, int> currentBoardCountDic;
    std::map<GRIDLAYER, std::vector<GridPos>> fusionDic;
    std::vector<GridPos> yuniList;
    std::vector<GridPos> yuniTopList;
    std::vector<engine::Ref<gridControll>> dropGridList;
    levelInfo::Ptr _lvlInfo;
    int mPlayLevelId = 0;
    engine::Ref<gridControll> firstClick;
    engine::Ref<gridControll> secrondClick;
    engine::Ref<gridControll> tipGridFirst;
    engine::Ref<gridControll> tipGridSecrond;
    engine::Sequence tipSequenceFrom;
    engine::Sequence tipSequenceTo;
    engine::Ref<engine::Transform> parentTran;
    engine::Ref<engine::Transform> bgParentTran;
    MapGridStore mapGridData;
    // Floor tiles by cell, column by column (x * H() + y), like the pieces' store.
    std::vector<engine::Ref<GridImage_Di>> mapdi;
    std::vector<GridPos> gridDiIsNotNullList;
    float gameSpeed = 0.15f;
    engine::Ref<PanelItem> m_panelItem;
    int elimateRandomCount = 0;
    std::vector<int> canEliamateList;
    Game_State m_state = STATE_LVL;
    engine::Ref<UILevel> _panelLevel;
    engine::Ref<PanelGame> _panelGame;
    engine::Ref<PanelMain> _panelMain;
    engine::Ref<engine::InputField> levelInput;

    // ---- lifecycle
    void OnAwake() override;
    void RegistEvent() override;
    void OnStart() override;
    void RemoveEvent() override;
    void Update() override;

    // ---- game state and screens
    void ChangeGameState(Game_State _state);
    void HideAllPanel();
    void showMain(bool isShow);
    void ShowLevel();
    void ShowLevelPanel(bool isShow);
    void ShowGamePanle(bool isShow);
    bool isOver() const { return _isOver; }
    void isOver(bool value) { _isOver = value; }
    bool isGameOver() const { return _isOver; }
    bool getGameOverState() const { return _isOver; }
    bool isGameStop() const { return isStop; }
    int getCurrentStar() const { return gameStar; }
    void setDebug();
    void OnPause(const vantrel::EventParam* p);
    void OnResume(const vantrel::EventParam* p);
    // The per-frame loop body (Update runs it in the play states).
    void GameLoop(float deltaTime);
    // The obstacles' turn, once after every spent move when nothing moves or clears.
    void gameLogic();

    // ---- board access (a cell outside the board answers none)
    // Inline: the board's scans ask thousands of times a frame.
    gridControll* getMapGridData(GridPos arrPos, int layindex) const {
        return isPosCrossBorder(arrPos) ? nullptr : mapGridData.Get(arrPos, layindex);
    }
    void setMapGridData(gridControll* gControll, GridPos arrPos, int glayer);
    void reverSetGrid(GridPos posFrom, GridPos posTo, int gRIDLAYER);
    void reverSetGridWithNull(GridPos posFrom, GridPos posTo, int gRIDLAYER);
    // Inline: the gravity pass asks it several times per cell every frame.
    GridImage_Di* getGridFrame(GridPos pos) const {
        if (isPosCrossBorder(pos)) return nullptr;
        const size_t at = static_cast<size_t>(pos.x * gameConstData::gridSizeH + pos.y);
        return at < mapdi.size() ? mapdi[at].get() : nullptr;
    }
    static bool isPosCrossBorder(GridPos pos) {
        return pos.x < 0 || pos.y < 0 || pos.x >= gameConstData::gridSizeW ||
               pos.y >= gameConstData::gridSizeH;
    }
    static GridPos getArrountPos(GridPos pos, int direction);
    gridControll* getArrountGrid(GridPos pos, int direction, int glayer) const;
    void createCheckerboard(GridPos pos);

    // ---- position conversions
    static engine::Vector3 getPositionByPoint(int x, int y, float z);
    engine::Vector3 getPositionByPointOfParentGg(int x, int y, float z) const;
    engine::Vector3 getWordPositionByPoint(int x, int y, float z) const;
    static GridPos GetGridPosFromPosition(engine::Vector2 pos);

    // ---- board construction
    void initBylevelId(std::string_view mapData);
    void ParseGird(int i, int j, std::string_view strG, SKILL_TYPE createKill);
    // The stored piece, or null when the key made none (a refused key, "-1", a taken centre).
    gridControll* CreateGirdByStr(int i, int j, std::string_view strG, bool _isCenter,
                                  SKILL_TYPE creteType);
    void reSetMapGridData();
    void createLightGrid(bool isLight);
    void noElimateInstart();
    void checkAfteRandom(GridPos tempPos);
    void createGridFrame();
    void resetGridParentPosition(int width, int height);
    // Screen height over width above 1.7.
    static bool IsTallScreen();

    // ---- registries and counts of the obstacles
    void resetPortalDate();
    void addYuni(GridPos pos);
    void addYuniTop(GridPos pos);
    void removeYuniList(GridPos pos);
    void addBubblePos(gridControll* tempGrid);
    void removeBubbleList(gridControll* tempGrid);
    void addHouseList(GridPos pos);
    void addCatWindow(GridPos pos);
    void removeCatWindowPos(GridPos pos);
    void addRiverList(int groupId, int sortId, GridPos pos);
    void sortRiverList();
    void addCreateMouth(GridPos tempPos);
    void addPortalDate(int groupId, GridPos tempPos, bool dicType);
    void updateBoardCount(int key, int value);
    void addTogetherPos(GRIDLAYER gridlayer, GridPos pos);
    void setNeedcreateYuni() { isNeedCreateYuni = false; }
    void setNeedCreateYuniTop() { isNeedCreateYuniTop = false; }

    // ---- ready matches and refill draws
    bool checkGridIsSameBy(GridPos pos, int m_id) const;
    std::vector<gridControll*> getRowSameListByPosAndId(int m_id, GridPos posTo) const;
    std::vector<gridControll*> getColSameListByPosAndId(int m_id, GridPos posTo) const;
    GridPos canCreateAircraft(const std::vector<gridControll*>& listCol,
                              const std::vector<gridControll*>& listRow, GridPos mPos,
                              int elementID) const;
    int getCreateGridRandomId() const;
    int getGridRandomIdNotClude(int gid) const;

    // ---- level start, moves, score and stars
    void StartLevel(int _id);
    void replayGame();
    void nextGame();
    void startLevelById(int level);
    void jumpTolevel();
    void redLevel(int levelID);
    bool resolveLevelJson(int levelId);
    void initConfig();
    void useMoves();
    void DoRelife(int step);
    int AddScoreByType(SCORE_TYPE _type);
    int AddScoreByType(SCORE_TYPE _type, engine::Vector3 _pos);
    void AddScore(int _score);
    void updateStarAndProgress();
    void InitComboName();
    void PlayComboSpine(int comboNum, bool isCatSpine);
    void isShowGUIde();
    void setButtonClick(bool flg);
    void clearnUiEfflayer();

    // Points of one scoring event after `earlier` events of the same kind in this move.
    static int ScorePoints(SCORE_TYPE type, int earlier);
    // The star bar target for a score and the three thresholds (0 for a bar without
    // thresholds; a zero-width band counts as passed).
    static float StarProgress(int score, const std::vector<int>& thresholds);
    // Stars shown for a bar fill.
    static int StarsForFill(double fill);

    // ---- rules of later board parts, called by the loop and the pieces
    void fillDown();
    void autoCheckelimate();
    // What the match scan reads of each centre cell, packed. A scan that clears nothing leaves
    // the board as it found it, so while this key is unchanged the next scan would clear
    // nothing too and the idle board skips it.
    void MatchScanKey(std::vector<uint64_t>& out) const;
    std::vector<uint64_t> quietMatchScanKey_;
    // Counts the matches the scans cleared.
    uint64_t matchesCleared_ = 0;
    void autoCheckeAlbuttomElimate();
    void createYuni();
    void createYuniTop();
    void arrivalsMouseHole();
    void moveBubble();
    void randomBubble();
    void moveRiver();
    void returnCatWindows();
    // Move search: with refresAtonce, whether a move exists; otherwise shows the best move's
    // hint (true) or reshuffles a board without moves (false).
    bool clearnTipWithPriority(bool refresAtonce, bool isRandomTip);
    // The search behind it: refills the five buckets in scan order (with firstOnly, only with
    // the first move found); true when there is a move. Expects the pieces' check marks cleared.
    bool searchMoves(bool firstOnly);
    // Whether any move exists, the buckets left alone; what the idle loop asks every frame.
    [[nodiscard]] bool hasMove() const;
    void stopTipGridClearn();
    void refreshGrid();
    void playWinAni();
    void GameOver(bool flg);
    void JumpSettlement();
    void doSkillElimate(gridControll* tempGrid, gridControll* secGrid, ELIMATE_TYPE eType,
                        bool elimatePanbian, bool createNeadow);

    // ---- win settlement and boosters
    // Moves the settlement still shows on the HUD's move counter while it converts them.
    int tempMovestep = 0;
    void settlementGame();
    // Cells that may receive a settlement special, in board order.
    std::vector<GridPos> getBaseRandomList() const;
    // A new object of template objName flown along a curve in the topmost layer root's space;
    // `action` gets it (null when it is gone) after `time` seconds.
    engine::GameObject* createFlyAni(const std::string& objName, bool isSortLayer,
                                     engine::Vector2 startPos, engine::Vector2 endPos, float time,
                                     std::function<void(engine::GameObject*)> action);
    void PlayJieSuanSpine();
    void devGUIOver();
    // The developer action: the win settlement, unless the level has ended.
    void playCompleteAni() {
        if (!isStop) playWinAni();
    }
    void setUserSkill(bool flg, ITEM_TYPE tItemType);
    bool getUserSkill() const { return isUserSkill; }
    void initPanelItem(ITEM_TYPE tItemType);
    void panelItemMove(bool flg);
    void userItem(GridPos pos, ITEM_TYPE sitemType);
    void playchuiZiAni(GridPos pos, std::function<void()> callBack);
    void useItem2(GridPos pos);
    void useItem3(GridPos pos);
    void useItem4(GridPos pos);

    // ---- firing of specials: sweeps, bomb areas and their shared steps
    std::vector<gridControll*> vLine(GridPos pos, GridPos triggerPos, ELIMATE_TYPE cStype,
                                     bool Directelimination, bool needClearnState, bool playAni,
                                     bool createNeadow);
    std::vector<gridControll*> hLine(GridPos pos, GridPos triggerPos, ELIMATE_TYPE cStype,
                                     bool Directelimination, bool needClearnState, bool playAni,
                                     bool createNeadow);
    void playhvLineAni(GridPos pos, bool flg);
    std::vector<gridControll*> boomElimate(GridPos pos, bool isDouble, ELIMATE_TYPE cStype,
                                           bool Directelimination, bool needClearnState,
                                           bool createNeadow);
    void playBoomAni(gridControll* tempGrid, bool isDouble, ELIMATE_TYPE cStype, bool createNeadow);
    void rainBomm(gridControll* gridRain, gridControll* eGrid);
    void rainBoomLianxian(gridControll* gridRain, GridPos posTo, float dtime, float totalTime,
                          std::function<void()> callBack, bool iscreateNeadow);
    void launchRainBowThunder(gridControll* _item, gridControll* _target);
    void stopRainBowThunder();
    void clearnList(const std::vector<gridControll*>& newList, ELIMATE_TYPE elimateType);
    void checkSkillCollect(int gid, GridPos pos);
    void shakeCheckBoard();
    std::vector<gridControll*> getSkillGridAll(SKILL_TYPE type) const;
    std::vector<gridControll*> getSkillGridGreaterAll(SKILL_TYPE type) const;
    static bool hasSkillGrid(const std::vector<gridControll*>& newList, SKILL_TYPE type);
    static bool hasSkillGridGreater(const std::vector<gridControll*>& newList, SKILL_TYPE type);

    // ---- the butterfly: target ranking, flights to the chosen cells and their hits
    // Target cells by priority, highest priority first.
    using TianXiaoTargets = std::map<int, std::vector<GridPos>, std::greater<int>>;
    // One butterfly (three for SKILL_FIRE) from `mpos`, carrying `skillType` when it is a rocket
    // or a bomb. Returns at once; each flight holds one count of GameBoomCount until it lands.
    // `eType`, `elimatePanbian` and `sGridName` are not used.
    void tianXiaoSkill(GridPos mpos, SKILL_TYPE skillType, ELIMATE_TYPE eType, bool playSound,
                       bool elimatePanbian, std::string_view sGridName);
    TianXiaoTargets getTianXiaoTarget() const;
    // Takes one cell of the highest priority out of `dicList`; (-1, -1) when there is none.
    static GridPos getTianxiaoTargetPosByDic(TianXiaoTargets& dicList);
    // The piece below the goal piece at `pos` a butterfly clears; (-1, -1) when there is none.
    GridPos getCollectDownPos(GridPos pos) const;
    // A random tiled cell; (-1, -1) on a board without tiles.
    GridPos getNotNullGridPos() const;
    void createTianXiaoAni(std::string_view objName, GridPos startPos, GridPos endPos,
                           std::function<void()> action, int gid);
    void playFlyAniBoom(int gid, GridPos pos);
    static void updateRotateToMovepoint(engine::GameObject* go, engine::Vector3 posFrom,
                                        engine::Vector3 posTo);
    // Seconds of one butterfly flight.
    static constexpr float kTianXiaoFlyTime = 1.2f;

    // ---- pair combos: two swapped specials, or a rainbow with any piece
    // Fires the pair of an accepted swap: fGrid was dragged onto sGrid's cell.
    void triggerSkill(gridControll* fGrid, gridControll* sGrid);
    // The two-rainbow wave around posColor; none after a direct clear.
    std::vector<gridControll*> doubleRainboom(GridPos posColor, bool Directelimination);
    // Turns every piece of the partner's colour into the partner's special; 1 + their count.
    int rainBoomWithSkill(gridControll* rainGrid, SKILL_TYPE skillType, gridControll* skillGrid);
    void doNormalElimate(gridControll* tempGrid);
    // Whether grass is an open goal with a count left (nothing is reserved).
    bool checkCollectHadMeadow() const;

    // ---- swap input and matching
    void setClickGrid(bool flg, engine::Vector2 pos, bool isDoubleClick, bool isMouseUp);
    // A piece the swap input takes, pressed or dragged onto: normal and clickable. The move
    // search offers only pairs of such pieces.
    static bool takesSwapTouch(const gridControll* g);
    void slideEnd();
    void doExchange();
    bool isCanExchange(gridControll* firstG, gridControll* sercondG) const;
    void doMoveExchange(gridControll* firstGrid, gridControll* sercondGrid, bool flg, bool moveOne);
    void doMoveExchangeFail(gridControll* firstGrid, gridControll* sercondGrid);
    static void setGridWillBeClearn(const std::vector<gridControll*>& tempList);
    std::vector<gridControll*> getColSameList(gridControll* gControl,
                                              std::vector<gridControll*> gridList = {}) const;
    std::vector<gridControll*> getRowSameList(gridControll* gControl,
                                              std::vector<gridControll*> gridList = {}) const;
    std::vector<gridControll*> arrangementList(const std::vector<gridControll*>& list1,
                                               const std::vector<gridControll*>& list2,
                                               gridControll* checkPos) const;
    // The same list written into `out` (neither of the lists), reusing its room.
    void arrangementListInto(std::vector<gridControll*>& out,
                             const std::vector<gridControll*>& list1,
                             const std::vector<gridControll*>& list2, gridControll* checkPos) const;

    // ---- gravity and refill
    bool Stepbystepilling(gridControll* grid, bool isMove);
    bool checkIsCanSupplement(GridPos pos, bool checkPortal) const;
    bool isObstacle(GridPos pos) const;
    bool createMouthDropCheck(GridPos pos) const;
    bool isCanDrop(GridPos pos, int layedIndex) const;
    bool fillUpCanDrop(GridPos pos) const;
    bool loopFillUpCanDrop(GridPos pos) const;
    bool gridIsPass(GridPos pos) const;
    bool filldownUpCanDrop(GridPos pos) const;
    // Fills `tempList` with the cells a piece at `pos` passes to its landing cell.
    bool fliidownForPass(GridPos pos, std::vector<GridPos>& tempList) const;
    bool checkPortalDrop(gridControll* tempGrid);
    bool checkPortaInCanDropByOutPoint(int groupId) const;
    // The fly-envelope test of a landing piece (default: the SDK's, which restarts its
    // cool-down when it passes).
    static inline std::function<bool()> showFlyRedBag;
    void setGridDoMove(GridPos form, GridPos pos, float dtime);
    void createNewGridByPoint(std::string key, GridPos pos, int gRIDLAYER);
    void createNewGridByDropPoint(std::string key, GridPos pos, int gRIDLAYER);
    int getCreateGridRandomIdByDropId(int DropId);
    int createNewGrioByShowMaxId();

    // ---- specials made by match shapes
    SKILL_TYPE getCreateSkill(const std::vector<gridControll*>& newList, GridPos pos) const;
    bool createSkill(const std::vector<gridControll*>& newList, GridPos pos, bool ischeckPos);
    void setCreateSkill(const std::vector<gridControll*>& newList, GridPos pos,
                        SKILL_TYPE skillType, bool checkCanClick);
    static void PlayCreateSkillSound(SKILL_TYPE type);

    // ---- cascades
    void reSetGridCheckState();
    bool checkElimateByOne(gridControll* grid, bool flg);
    void getArrountSameGrid(gridControll* grid, std::vector<GridPos>& group);
    bool checkClearnByList(const std::vector<GridPos>& group);
    void resetGridCheck(const std::vector<GridPos>& listPos, bool flg);
    // Grass grows on a cell whose centre piece can be hit and that has no bottom piece yet.
    void createMEADOW(GridPos pos);
    void createMEADOWByList(const std::vector<gridControll*>& tempList);
    // Whether any piece of the list stands on grass.
    bool checkHadMeadow(const std::vector<gridControll*>& list) const;
    // The grass rule of a blast: its own flag, a piece of the list on grass, or grass still
    // wanted by the goals, tested in that order.
    bool blastGrowsGrass(bool flag, const std::vector<gridControll*>& list) const;
    // A colour drawn among the board's plain pieces (only clickable ones when asked), in scan
    // order of first appearance; -1 on a board without any.
    int randomBoardColour(bool clickableOnly) const;
    // The rule applied before the blast's clear: grass at the origin, then under the list.
    void blastGrass(bool flag, GridPos origin, const std::vector<gridControll*>& list);
    // Colour side damage of the centre piece at `pos`, cleared by a match of element `id`.
    void CheckAroundElimate(GridPos pos, int id);

    // ---- hints and reshuffles
    bool clearnTip(bool refresAtonce, bool isRandomTip);
    void tipAnimation(GridPos posFrom, GridPos posTo);
    void clearnTipText();
    void resetTipTime();
    std::vector<gridControll*> getRowSameListByPos(gridControll* gControl, GridPos posTo) const;
    std::vector<gridControll*> getColSameListByPos(gridControll* gControl, GridPos posTo) const;
    bool getMoveToPointListCol(gridControll* gControl, GridPos pos) const;
    void getGridCanRefresh(GridPos pos, int gridDection, std::vector<GridPos>& listTemp,
                           int length) const;
    bool gridCanRefresdUpdate(gridControll* tempControl) const;
    bool canSatisfyRefresh(GridPos pos) const;
    // The cells that form a line with `tempPos`; none when no line fits there.
    std::optional<std::vector<GridPos>> creatRandonGridForRefresh(GridPos tempPos, int keyID) const;
    // Breaks ready matches among the cells; true when it stopped at its pass limit.
    bool checkCanEliamte(const std::vector<GridPos>& eliList);
    void reverSetGridAndMove(GridPos posFrom, bool playAni);
    void refresh2();
    void updateCreateListNewGrid(GridPos pos, const std::vector<GridPos>& tempList, int KeyID);

    // ---- obstacle steps a clearing piece triggers
    void CreateTerrain(GridPos pos, int gridDirection);
    void afterCreateTerrain(GridPos pos, int gridDirection);
    void checkPopClearn(GridPos tempPos);

    // ---- moves of the obstacles' turn (board data changes are the caller's)
    // Slides a piece's view to a cell in 0.1 s, holding the moving counter meanwhile.
    void domoveOnGrid(gridControll* tempGrid, GridPos pos);
    // Carries the pieces of layers bottom to top-most from one river cell to the next in
    // 0.3 s; the target's entries are written when the moves end.
    void reSetGridDataByRiver(GridPos posFrom, GridPos posTo);

  private:
    static void AddToCounter(int& counter, int delta);
    // Puts a found move into its priority bucket; col and row are the runs the mover joins.
    void classifyMove(gridControll* g, GridPos from, GridPos to, bool specialPair, bool rainbowSwap,
                      const std::vector<gridControll*>& col, const std::vector<gridControll*>& row);
    // Level start stops after this many missing level-list rows in a row.
    static constexpr int kMaxMissingLevels = 64;
    void StarFillShown(float fill);
    // The layer root of a layer, null when the scene has none.
    engine::Transform* LayerRoot(int layer) const;
    // Stores the built piece: moves it under its layer root and replaces the slot.
    void StorePiece(gridControll* piece, GridPos pos);
    void OnLevelSetUpFailed(int levelID);
    // The swap record: the two swapped pieces and their match lists until the resolution.
    engine::Ref<gridControll> swapFirst;
    engine::Ref<gridControll> swapSecond;
    std::vector<engine::Ref<gridControll>> swapListFirst;
    std::vector<engine::Ref<gridControll>> swapListSecond;
    void ResolveSwap();
    void ResolveSwapSide(gridControll* swapped, const std::vector<engine::Ref<gridControll>>& list);
    // Runs `fn` after `seconds` of scaled time unless this object is gone by then.
    void After(float seconds, std::function<void()> fn);
    // The same, but only while the level that asked is still the one in play: a level set-up
    // resets the counters and pieces these steps would release or touch.
    void AfterInLevel(float seconds, std::function<void()> fn);
    int levelRound_ = 0;
    // The settlement's round (a skip or a new settlement starts another; calls of an older
    // round do nothing), its clearing hold and the special flights still in the air.
    int settlementRound_ = 0;
    bool settlementHold_ = false;
    bool settlementHoldDue_ = false;
    int settlementInAir_ = 0;
    std::vector<engine::Ref<gridControll>> settlementFired_;
    // What the settlement fires: the specials on the board when it began and the ones its
    // moves became. Specials its own blasts make by cascades stay: firing those too kept
    // the board cascading for minutes.
    std::vector<engine::Ref<gridControll>> settlementToFire_;
    bool SettlementRoundLive(int round) const;
    void ReleaseSettlementHold();
    void SettlementStep(int round, engine::Ref<gridControll> piece, float waitTime, bool playSound);
    void EndSettlementAfter(float seconds);
    // The board the last reshuffle left (every layer's ids, specials and hits). A board with
    // no swap is not reshuffled again while it stays that board.
    std::vector<int> reshuffledBoard_;
    std::vector<int> BoardSignature() const;
    // For a board with no swap: true when it is the board the last reshuffle left, so it is
    // held instead of reshuffled; its clickable special is then the move, and without one
    // the level is lost.
    bool holdReshuffledBoard();
    // The first special in board order that a tap fires; null when there is none.
    gridControll* tappableSpecial() const;
    // A tap on a special of a held board fires it for one move; false when it does not.
    bool fireTappedSpecial(gridControll* g);
};
