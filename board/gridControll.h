#pragma once
// One board piece: one element of the element table lying on one layer of one cell. Carries
// the per-piece state every board rule reads (reservation and activity flags, the special it
// carries, hits left, the values decoded from its map key), parses its key, takes its view
// from the name-keyed pool and holds at most one count of each of two busy counters.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/BoardTypes.h"
#include "board/elimateGridInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

class useItemSpine;

// Animations of the starfish-like multi-hit views.
enum class GridspineType : int { daiji = 0, down = 1, remove = 2 };

class gridControll : public engine::Component {
  public:
    // ---- motion (driven by the piece moves)
    float MoveDistance = 0;
    float _moveDistance = 0;
    float moveTime = 0;
    float startTime = 0;
    float moveSpeed = 0;
    std::vector<engine::Vector3> posMoveList;
    engine::Vector3 finalPos;
    engine::Delegate<void()> FinishCallBack;
    float _percent = 0;

    // ---- kind and view
    ::elimateGridInfo::Ptr elimateGridInfo;  // the piece's kind; null until a key parsed
    engine::Ref<engine::GameObject> mofan;   // the pooled view
    GridPos m_pos;
    GRIDLAYER gridLayer = GRID_ALBUTTOM;

    // ---- flags
    bool willBeClearn = false;  // reserved for clearing
    bool isClearning = false;
    bool isMoveing = false;
    bool isChecked = false;
    bool isplayShouji = false;
    bool isCreateSkill = false;
    SKILL_TYPE sKILL = SKILL_NORMAL;
    SKILL_TYPE selfSkill = SKILL_NORMAL;
    bool isShowAni = false;
    bool changToSkillAndClearn = false;
    float changSkillEliTime = 0;
    bool isGuide = false;
    engine::Ref<engine::GameObject> shadowObj;
    bool isMoveLastTime = false;
    float dtiemClearn = 0.1f;
    bool playShow = true;
    bool isDogg = false;
    bool isMainDogg = false;
    int jellyCreateID = -1;
    bool isPlaysound = true;
    bool createMouthEnable = true;
    std::vector<std::string> waitCMList;
    std::string comfigParams;
    std::string jellyTempKey;
    bool iscreateRandom = false;
    bool tianxiaoPanbian = true;

    // ---- per-kind values decoded from the key
    int DropId = 1;
    int POPSICLEType = 0;
    int gridDerction = 0;
    int m_ngongneng = 0;       // portal: 1 entrance, other values exit
    int m_nType = 0;           // extending terrain: 1 down, 2 up
    std::string goal_objName;  // template (pool key) of the current view
    engine::Sequence SeqPropAni;
    engine::Sequence SeqPropAniLoop;
    ELIMATE_TYPE eliType = ELIMATE_NORMAL;
    int mBlood = -1;  // hits left; -1 goes at its first hit
    int mAroundType = -1;
    std::vector<int> aroundTypeList;
    std::vector<int> currentClearnColorList;
    bool mNeedAct = false;
    int gridGroupId = -1;
    int m_nRoadPicType = -1;
    int sortId = -1;
    int mH_dis = 0;
    GridPos triggerSkillPos;
    std::vector<std::string> strMoreList;
    engine::Ref<useItemSpine> _baseGridSpine;

    // ---- busy-counter holds and clear bookkeeping
    bool elementCount = false;
    bool moveingCount = false;
    bool synthesisSkill = false;
    GridPos synthesisPos{-1, -1};
    float _playAniTime = 0;
    float _removeDataTime = 0;
    bool triggerSkill = true;
    bool arroundElimate = false;
    bool isSkillElimate = false;

    // Gives back any counter hold: a destroyed piece never leaves a count behind.
    void OnDestroy() override;

    // ---- creation and parsing
    void initByKey(std::string_view keyValue, int posx, int posy, GRIDLAYER glayer,
                   SKILL_TYPE createType);
    void ParseExpStr(std::string_view keyValue, int posx, int posy, GRIDLAYER glayer,
                     SKILL_TYPE createType);
    // Hit counts read from a level file beyond this are refused (read as 0).
    static constexpr int kMaxHits = 99;
    void InitExtenValue(int _value);
    std::string getobjName() const;
    void createObjByName(const std::string& objName, bool doAfterId);
    void afterInitGrid(int _id, bool isDownLevel);
    std::string reloveConfigData(int mId, std::string_view parmas);
    static std::string GetObjNameByKey(std::string_view _key, std::string_view _strMore);
    const std::string& getCreateObjName() const { return goal_objName; }
    // The element id of the row; 0 without a row.
    int Id() const { return elimateGridInfo ? elimateGridInfo->m_Id : 0; }

    // ---- view
    void reSetGridIndex();
    void setRotation();
    void initRiverSpine();
    void playSpineDownOrRemove(GridspineType gtype, engine::Delegate<void()> callback);
    void setMofang(bool flg);
    void playPropAni();
    void playUfoAnimation(engine::Delegate<void()> callAction);
    void setTempKey(std::string_view keyValue);
    // The view, when the piece has one.
    engine::GameObject* view() const { return mofan.get(); }

    // ---- predicates
    // Inline: the move search asks it of every piece.
    bool isNormal() const {
        return elimateGridInfo && elimateGridInfo->isCanUse && !isClearning && !isMoveing &&
               !willBeClearn;
    }
    bool isCanDrop() const;
    bool isIdBaseGrid() const;
    bool isBaseGrid() const;
    bool isMEADOW() const;
    bool checkHadTopGrid() const;
    bool isPopsicleCanElimate() const;
    bool CheckCanCleanByAround() const;
    bool CheckCanClick() const;
    bool IsCheckCenter() const {
        return elimateGridInfo && elimateGridInfo->isCanUse && elimateGridInfo->isCheckCenter;
    }
    bool CheckTopStopElimate() const;
    bool isCanCheckElimate() const;
    bool isCanGetToElimate() const;
    bool isCanAutoElimate() const;
    bool isCanTriggerAutoElimate() const;
    int getGridDirction(int idType) const;
    // CheckCanClick, CheckTopStopElimate and isCanGetToElimate with the cell's covers given
    // (`top` and `altop` as this piece's Neighbour finds them), for a scan that looks each
    // cover up once.
    bool CheckCanClickUnder(const gridControll* top, const gridControll* altop) const {
        auto refuses = [](const gridControll* cover) {
            return cover && cover->elimateGridInfo && !cover->elimateGridInfo->CanClick;
        };
        return !refuses(top) && !refuses(altop) && elimateGridInfo && elimateGridInfo->isCanUse &&
               elimateGridInfo->CanClick;
    }
    static bool CheckTopStopElimateUnder(const gridControll* top) {
        return top && top->IsCheckCenter();
    }
    bool isCanGetToElimateUnder(const gridControll* top) const {
        return CanGetToElimateUncovered() && !CheckTopStopElimateUnder(top);
    }

    // ---- conversions
    void setSkill(SKILL_TYPE s_skill, bool flg);
    void changeToSkill(SKILL_TYPE skillType, float dtime, bool flg, bool _playShow);
    void reSetGridInfo(int keyId);

    // ---- busy-counter holds
    void setElementCount();
    void checkElementCount();
    void checkMoveingCount();

    // ---- accessors
    bool getCheckState() const { return isChecked; }
    void setCheckState(bool flg) { isChecked = flg; }
    SKILL_TYPE getSkillType() const { return sKILL; }
    SKILL_TYPE getSelfSkillType() const { return selfSkill; }
    bool getIsMoving() const { return isMoveing; }
    void setIsMoving(bool flg) { isMoveing = flg; }
    bool getGuide() const { return isGuide; }
    void setGuide(bool flg) { isGuide = flg; }
    bool IsMoveLastTime() const { return isMoveLastTime; }
    void IsMoveLastTime(bool value) { isMoveLastTime = value; }
    int getMofangDeriction() const { return gridDerction; }
    int getJellyCreateID() const { return jellyCreateID; }
    bool checkCreateMouthIsEnable() const { return createMouthEnable; }
    void setCreateMouth(bool flg) { createMouthEnable = flg; }
    const std::string& getConfigParames() const { return comfigParams; }
    bool getIsrandomCreate() const { return iscreateRandom; }
    bool getPlaySound() const { return isPlaysound; }
    void setPlaySound(bool flg) { isPlaysound = flg; }
    bool getPanxiaoForTianxiao() const { return tianxiaoPanbian; }
    void setPanxiaoForTianxiao(bool flg) { tianxiaoPanbian = flg; }
    int getDropId() const { return DropId; }
    int getPOPSICLEType() const { return POPSICLEType; }
    bool GetWillBeClearn() const { return willBeClearn; }
    void setWillBeClearn(bool flg) { willBeClearn = flg; }
    void setGridClearnState(bool flg) {
        willBeClearn = flg;
        isClearning = flg;
    }
    void setsynthesisSkill(bool tempV, GridPos tempPos) {
        synthesisSkill = tempV;
        synthesisPos = tempPos;
    }
    void setDonotTriggerSkill(bool flg) { triggerSkill = flg; }
    void setGridElimateBySkillPos(GridPos tempPos) { triggerSkillPos = tempPos; }
    void setClearnTime(float playAniT, float removeT) {
        _playAniTime = playAniT;
        _removeDataTime = removeT;
    }
    void SetCleanType(ELIMATE_TYPE _ctype) { eliType = _ctype; }
    bool arroundHadElimate() const { return arroundElimate; }
    void setArroundElimate(bool flg) { arroundElimate = flg; }
    int getGridBlood() const { return mBlood; }
    bool isDoggMian() const { return isMainDogg; }
    bool isPlaySkillShow() const { return isShowAni; }
    void setPos(GridPos pos) { m_pos = pos; }

    // The text queue (no board operation uses it).
    void updateStepMountNum(std::string value) { waitCMList.push_back(std::move(value)); }
    void deductionWaitList();
    std::string getwaitList() const { return waitCMList.empty() ? "-2" : waitCMList.front(); }
    bool isCantains(std::string_view lvaue) const;

    // View template suffix of a special made from a colour ("" for the others).
    static std::string_view SkillSuffix(SKILL_TYPE skill);
    // "<first 17 characters of name>-(x, y)".
    static std::string CellName(std::string_view name, GridPos pos);
    // The same into `out`, reusing its storage.
    static void CellNameInto(std::string& out, std::string_view name, GridPos pos);

    // ---- motion
    void doMoveToPosition(GridPos pos, float dtime);
    void doMoveByList(const std::vector<GridPos>& pList);
    void doMoveNew(engine::Delegate<void()> _action);
    void OnAnimatorMove();
    // Places the piece on `finalPos`, stops its step and calls `FinishCallBack`.
    void EndMove();
    // Offered for a one-shot hop toward `finalPos`; no board flow calls it.
    void moveByVerc3(engine::Delegate<void()> _action);
    // Distance fallen since game time `time`, from `moveSpeed` accelerating by the motion
    // settings' drop acceleration up to their top speed. Offered; no board flow calls it.
    float DistanceBySpeedAccTime(float time) const;
    void playDropAni();

    // ---- clearing
    void clearnSelfObj(ELIMATE_TYPE elimateType, bool isPangxiao);
    void clearnSelfObjNew(ELIMATE_TYPE elimateType, float playAniTime, float removeDataTime);
    void doClearn();
    void doRemoveAniAndOhter(bool clearData);
    void checkColloect();
    void DoRemoveSound();
    void removeData();
    void playSynthesisAni();
    void toCreateSkill();
    // The blast of a rainbow swapped with a special: the partner's colour turns into that
    // special; the rainbow clears itself once the wave is out.
    void doRaniBoomAni(SKILL_TYPE r_type, gridControll* skillGrid);
    // A cover on the cell takes the hit instead of this centre piece; true when one did.
    bool DoTopObstacleElimate(bool isPangxiao);
    void HitBlood(bool isPanxiao);
    void ResetCellModel();
    void ShowDestoryEffect();
    void resetBloodGrid(int tempBlood);

    // ---- damage passed on to the neighbours
    void checkAdjacentElimate();
    void DoElimateAround();
    void skillPanxiao();
    // A new list: up, right, down, left.
    std::vector<int> getPanxiaoDirection() const;
    void ElimateByAround(int _id);
    void DoElimateDown();

    // Returns the pooled view and ends what plays on it.
    void HandBackView();

  private:
    // isCanGetToElimate but for a cover that stops the match.
    bool CanGetToElimateUncovered() const {
        return elimateGridInfo && elimateGridInfo->isCanUse && elimateGridInfo->isCanElimate &&
               !isClearning && !isMoveing && !willBeClearn;
    }
    // The piece at this piece's cell on another layer.
    gridControll* Neighbour(GRIDLAYER layer) const;
    void StopPropAni();
};
