// Obstacle registries, the ready-match test and the weighted refill draws.
#include <algorithm>
#include <limits>

#include "board/GameControll.h"
#include "board/gridControll.h"
#include "engine/core/Random.h"
#include "framework/MyDebug.h"

namespace {

template <class T>
bool Contains(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The upper bound is left out of the draw, as the index draws on this board rely on, so the ids
// run from 1 to 6.
int RandomPlainColour() {
    return engine::Random::Range(1, 7);
}

}  // namespace

// ---------------------------------------------------------------------------- registries

void GameControll::resetPortalDate() {
    // Empties all the registries below and not just the portals. Most add methods append without
    // looking for duplicates, and addPortalDate keeps the first entry, so leftovers of an earlier
    // board would stay in force.
    yuniList.clear();
    yuniTopList.clear();
    bubbleList.clear();
    houseList.clear();
    catWindowList.clear();
    DicRiver.clear();
    createList.clear();
    PortalInDic.clear();
    PortalOutDic.clear();
    currentBoardCountDic.clear();
    jellySingle.clear();
    jellyDic.clear();
    jellyDicParame.clear();
    createMouthCoutDic.clear();
    fusionDic.clear();
}

void GameControll::addYuni(GridPos pos) {
    if (!Contains(yuniList, pos)) yuniList.push_back(pos);
}

void GameControll::addYuniTop(GridPos pos) {
    if (!Contains(yuniTopList, pos)) yuniTopList.push_back(pos);
}

// Works on yuniTopList alone. An entry for the same cell in yuniList is kept.
void GameControll::removeYuniList(GridPos pos) {
    yuniTopList.erase(std::remove(yuniTopList.begin(), yuniTopList.end(), pos), yuniTopList.end());
}

void GameControll::addBubblePos(gridControll* tempGrid) {
    bubbleList.emplace_back(tempGrid);
}

// Takes out one entry only, so a piece that was added twice needs two calls. A piece that is not
// listed changes nothing.
void GameControll::removeBubbleList(gridControll* tempGrid) {
    auto it =
        std::find_if(bubbleList.begin(), bubbleList.end(),
                     [tempGrid](const engine::Ref<gridControll>& r) { return r == tempGrid; });
    if (it != bubbleList.end()) bubbleList.erase(it);
}

void GameControll::addHouseList(GridPos pos) {
    houseList.push_back(pos);
}

void GameControll::addCatWindow(GridPos pos) {
    catWindowList.push_back(pos);
}

void GameControll::removeCatWindowPos(GridPos pos) {
    auto it = std::find(catWindowList.begin(), catWindowList.end(), pos);
    if (it != catWindowList.end()) catWindowList.erase(it);
}

// Entries are stored in the order they arrive. The order along the river holds only after
// sortRiverList has run.
void GameControll::addRiverList(int groupId, int sortId, GridPos pos) {
    MyDebug::Log("addRiverList groupId " + std::to_string(groupId) + " sortId " +
                 std::to_string(sortId) + " pos " + pos.ToString());
    DicRiver[groupId].push_back({sortId, pos});
}

void GameControll::sortRiverList() {
    // Entries with equal sortValue keep the order in which they were added.
    for (auto& [group, list] : DicRiver)
        std::stable_sort(list.begin(), list.end(), [](const riverEntity& a, const riverEntity& b) {
            return a.sortValue < b.sortValue;
        });
}

void GameControll::addCreateMouth(GridPos tempPos) {
    createList.push_back(tempPos);
}

void GameControll::addPortalDate(int groupId, GridPos tempPos, bool dicType) {
    // The first piece of a group wins.
    std::map<int, GridPos>& map = dicType ? PortalInDic : PortalOutDic;
    map.try_emplace(groupId, tempPos);
}

// A key not seen before starts at zero, and a negative value lowers the count.
void GameControll::updateBoardCount(int key, int value) {
    currentBoardCountDic[key] += value;
}

void GameControll::addTogetherPos(GRIDLAYER gridlayer, GridPos pos) {
    fusionDic[gridlayer].push_back(pos);
}

// ---------------------------------------------------------------------------- ready matches

std::vector<gridControll*> GameControll::getRowSameListByPosAndId(int m_id, GridPos posTo) const {
    // Lists the pieces of colour m_id that touch posTo in its row, nearest first, left side before
    // right. The piece on posTo is neither tested nor listed, so a caller can ask what a colour
    // would match if it stood there. For the row 3 3 5 3 with posTo at x = 2 and id 3, the result
    // is the pieces at x = 1, 0 and 3.
    std::vector<gridControll*> run;
    auto walk = [&](int step) {
        // The loop has no edge test of its own and relies on getMapGridData giving null outside
        // the board.
        for (int x = posTo.x + step;; x += step) {
            gridControll* p = getMapGridData({x, posTo.y}, GRID_CENTER);
            if (!p || !p->isBaseGrid() || p->Id() != m_id) return;
            run.push_back(p);
        }
    };
    walk(-1);
    walk(1);
    return run;
}

std::vector<gridControll*> GameControll::getColSameListByPosAndId(int m_id, GridPos posTo) const {
    // The same walk along the column: smaller y first, then larger y, without the piece on posTo.
    std::vector<gridControll*> run;
    auto walk = [&](int step) {
        for (int y = posTo.y + step;; y += step) {
            gridControll* p = getMapGridData({posTo.x, y}, GRID_CENTER);
            if (!p || !p->isBaseGrid() || p->Id() != m_id) return;
            run.push_back(p);
        }
    };
    walk(-1);
    walk(1);
    return run;
}

// Looks for a two by two square of one colour with mPos as one cell. The runs supply the two
// direct neighbours, and only the diagonal cell is looked up here. For mPos (4,4) with (4,3) in
// the column run and (3,4) in the row run, the corner is (3,3). The result is (-1,-1) if there is
// no square.
GridPos GameControll::canCreateAircraft(const std::vector<gridControll*>& listCol,
                                        const std::vector<gridControll*>& listRow, GridPos mPos,
                                        int elementID) const {
    const GridPos none{-1, -1};
    if (!getMapGridData(mPos, GRID_CENTER)) return none;
    auto inRun = [](const std::vector<gridControll*>& run, GridPos cell) {
        return std::any_of(run.begin(), run.end(),
                           [cell](const gridControll* p) { return p && p->m_pos == cell; });
    };
    const bool above = inRun(listCol, {mPos.x, mPos.y - 1});
    const bool below = inRun(listCol, {mPos.x, mPos.y + 1});
    const bool left = inRun(listRow, {mPos.x - 1, mPos.y});
    const bool right = inRun(listRow, {mPos.x + 1, mPos.y});
    const struct {
        bool ok;
        GridPos corner;
    } corners[] = {
        {above && left, {mPos.x - 1, mPos.y - 1}},
        {above && right, {mPos.x + 1, mPos.y - 1}},
        {below && left, {mPos.x - 1, mPos.y + 1}},
        {below && right, {mPos.x + 1, mPos.y + 1}},
    };
    // The first corner that fits wins, so the order of the table decides when several squares are
    // possible.
    for (const auto& c : corners) {
        if (!c.ok) continue;
        gridControll* p = getMapGridData(c.corner, GRID_CENTER);
        if (p && p->isNormal() && !p->CheckTopStopElimate() && p->Id() == elementID)
            return c.corner;
    }
    return none;
}

// Tells whether colour m_id on pos makes a match. The runs leave out pos itself, so two pieces in
// one direction already mean three in a line.
bool GameControll::checkGridIsSameBy(GridPos pos, int m_id) const {
    const std::vector<gridControll*> row = getRowSameListByPosAndId(m_id, pos);
    const std::vector<gridControll*> col = getColSameListByPosAndId(m_id, pos);
    if (row.size() >= 2 || col.size() >= 2) return true;
    // Both runs are shorter than two here, so this is one neighbour in each direction and only a
    // square can match. The (-1,-1) answer lies outside the board, which turns it into false.
    if (row.size() >= 1 && col.size() == 1)
        return !isPosCrossBorder(canCreateAircraft(col, row, pos, m_id));
    return false;
}

// ---------------------------------------------------------------------------- refill draws

int GameControll::getCreateGridRandomId() const {
    // A weighted draw: the rows are added up until the sum passes r. With weights 40 and 60, r =
    // 39 takes the first row and r = 40 the second. A row with g_id 0 stands for a plain colour
    // drawn at random.
    const int r = engine::Random::Range(0, TotalDropPercent);
    std::int64_t sum = 0;
    for (const dropPercent& row : dropList) {
        sum += row.drop_percent;
        if (sum > r) return row.g_id == 0 ? RandomPlainColour() : row.g_id;
    }
    // Reached when the rows add up to no more than r, for example with an empty dropList.
    return RandomPlainColour();
}

int GameControll::getGridRandomIdNotClude(int gid) const {
    // The weights are summed in 64 bits, so the range test below sees the true total before it is
    // narrowed to int.
    std::int64_t total = 0;
    for (const dropPercent& row : dropList)
        if (row.g_id != gid) total += row.drop_percent;
    if (total <= 0 || total > std::numeric_limits<int>::max()) return RandomPlainColour();
    const int r = engine::Random::Range(0, static_cast<int>(total));
    std::int64_t sum = 0;
    for (const dropPercent& row : dropList) {
        // The same rows must be skipped here as in the total, or the sums would not fit the range
        // of r. With weights 30 for gid, then 50 and 20, the total is 70: r = 49 takes the row of
        // 50, and r = 50 the row of 20.
        if (row.g_id == gid) continue;
        sum += row.drop_percent;
        if (r < sum) return row.g_id == 0 ? RandomPlainColour() : row.g_id;
    }
    return RandomPlainColour();
}
