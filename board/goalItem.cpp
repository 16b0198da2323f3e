/*
 * Counts one goal down in two steps: tempGolaNum when a piece is reserved, goalNum when it is
 * collected. init sets both and listens for the event named after goalId, whose arrival leads
 * through OnCollcet to CollectOne.
 */
#include "board/goalItem.h"

#include "framework/CommonFunction.h"

void goalItem::init(const std::string& key, int count, int order) {
    // The former goal's event is dropped first; otherwise the guard in RegistEvent would keep the
    // old registration.
    RemoveEvent();
    goalKey = key;
    const std::vector<std::string> parts = CommonFunction::SplitFromStringList(key, ".");
    // Key "12.3" gives goalId 12 and the event "goalItemEventGoal12".
    goalId = CommonFunction::ConvertInt(parts.empty() ? std::string_view{} : parts[0]);
    goalNum = count;
    tempGolaNum = count;
    index = order;
    isComplete = goalNum <= 0;
    RegistEvent();
}

void goalItem::updateTempGolaNum() {
    if (tempGolaNum > 0) --tempGolaNum;
}

void goalItem::CollectOne() {
    if (goalNum > 0) --goalNum;
    if (goalNum <= 0) isComplete = true;
}

void goalItem::RegistEvent() {
    if (!registered_.empty() || goalKey.empty()) return;
    registered_ = "goalItemEventGoal" + std::to_string(goalId);
    DispathMethod::registerEvent(registered_,
                                 DispathMethod::MethodDelgate::Bind(this, &goalItem::OnGoalEvent));
}

void goalItem::RemoveEvent() {
    // The stored name is used, so removal works even after goalId has changed.
    if (registered_.empty()) return;
    DispathMethod::removeEvent(registered_,
                               DispathMethod::MethodDelgate::Bind(this, &goalItem::OnGoalEvent));
    registered_.clear();
}

void goalItem::OnGoalEvent(const std::any& worldPosition) {
    OnCollcet(worldPosition);
}

void goalItem::OnCollcet(const std::any& /*worldPosition*/) {
    CollectOne();
}
