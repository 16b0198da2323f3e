#pragma once
// Moves its object along a cubic Bezier curve from a start point to an end point in a fixed
// time, its up axis turned along the motion, and calls back once on arrival (then the object
// goes). Two starts: control points placed from the board's centre, or swung out to one side.
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"

class tianxiaoMove : public engine::Component {
  public:
    engine::Vector3 posStart;  // local position
    engine::Vector3 posEnd;    // local position
    engine::Vector3 pos1;      // first control point
    engine::Vector3 pos2;      // second control point
    engine::Delegate<void()> _action;
    float time = 1;       // seconds of the flight
    float startTime = 0;  // seconds flown so far
    bool startMove = false;

    // Arrival within this distance of the end point (local units).
    static constexpr float kArriveRadius = 50;
    static constexpr float kNearOffset = 342;
    static constexpr float kFarOffset = 570;
    static constexpr float kDegreesPerRadian = 57.29578f;
    static constexpr float kFacingOffset = -90;

    // First control point from the board's centre (the controller's middlePos).
    void doMoveBezier2(engine::Vector3 startPos, engine::Vector3 endPos,
                       engine::Delegate<void()> action);
    // Both control points swung out to one side of the direction of travel.
    void doMoveBezier3(engine::Vector3 startPos, engine::Vector3 endPos,
                       engine::Delegate<void()> action);

    static engine::Vector3 Bezier_2(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                    float t);
    static engine::Vector3 Bezier_3(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                    engine::Vector3 p3, float t);
    // World rotation about z so the object's up axis points from posFrom to posTo.
    void updateRotateToMovepoint(engine::Vector3 posFrom, engine::Vector3 posTo);

    void Update() override;

  private:
    // Runs the action once and lets the object go.
    void Arrive(bool destroyFirst);
};
