#pragma once
// One goal of the level on the HUD: an element id and how many of it are still wanted. The
// board reserves a count before it sends a piece's icon ("goalItemEventGoal" + id); the
// widget counts the icon when it arrives. This base counts at once; the HUD's widget
// overrides the arrival to fly the icon first.
#include <string>

#include "framework/DispathMethod.h"
#include "framework/MyComponent.h"

class goalItem : public MyComponent {
  public:
    int goalId = 0;
    std::string goalKey;  // element id, optionally followed by "." and text the widget ignores
    int goalNum = 0;      // still wanted
    int tempGolaNum = 0;  // still reservable
    bool isComplete = false;
    int index = 0;

    // Sets the goal; a count of 0 or less is complete at once.
    virtual void init(const std::string& key, int count, int order);
    // Reserves one count for an icon on its way.
    virtual void updateTempGolaNum();
    // One icon arrived.
    virtual void CollectOne();

    void RegistEvent() override;
    void RemoveEvent() override;

  protected:
    // A reserved piece was announced for this goal at `worldPosition` (a Vector3); the base
    // counts it at once.
    virtual void OnCollcet(const std::any& worldPosition);

  private:
    void OnGoalEvent(const std::any& worldPosition);
    std::string registered_;
};
