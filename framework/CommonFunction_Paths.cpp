// Polyline paths, interpolation and point conversions.
#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "framework/CommonFunction.h"

using engine::Vector3;

namespace {

// Measures polylines and converts between points on them and the share of their length covered.
// The base is the table of GetPointPercent, a length fraction for each point, which the lookups by
// percent and by progress search. GetProgress first picks a list point with GetNearestPoint and
// then lets GetProgressByPoint place the position between its neighbours. The table is built anew
// on every such call, so long lists cost time but no stale state can arise.
constexpr float kSamePointSqr = 1e-10f;
// Start value of the nearest-point search; a point this far away or farther is not picked.
constexpr float kFarAway = 9999999.f;

float SqrDistance(Vector3 a, Vector3 b) {
    const Vector3 d = a - b;
    return Vector3::Dot(d, d);
}

}  // namespace

// An empty list or a single point has length 0.
float CommonFunction::NavDistance(const std::vector<Vector3>& list) {
    float length = 0.f;
    for (std::size_t i = 1; i < list.size(); ++i) length += Vector3::Distance(list[i - 1], list[i]);
    return length;
}

std::vector<float> CommonFunction::GetPointPercent(const std::vector<Vector3>& list) {
    // The leading 0 is there even for an empty list. Points at 0, 1 and 4 on a line give 0, 0.25
    // and 1.
    std::vector<float> table{0.f};
    const float length = NavDistance(list);
    // Summed in the same order as NavDistance, so the last entry comes out exactly 1.
    float running = 0.f;
    for (std::size_t i = 1; i < list.size(); ++i) {
        running += Vector3::Distance(list[i - 1], list[i]);
        table.push_back(running / length);
    }
    return table;
}

// With points at 0, 1 and 4, a percent of 0.5 falls in the second segment: (0.5 - 0.25) / 0.75 is
// a third of the way from 1 to 4, so the result is 2. Negative percents give the first point, and
// those above 1 the zero vector.
Vector3 CommonFunction::GetVector3ByPercent(const std::vector<Vector3>& list, float percent) {
    if (list.size() < 2) return Vector3::zero();
    const std::vector<float> table = GetPointPercent(list);
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        // Written as a negation so that not-a-number is skipped too. A path of length 0 fills the
        // table with it, and the zero vector is returned.
        if (!(percent <= table[i + 1])) continue;
        const float t = engine::Mathf::Clamp01((percent - table[i]) / (table[i + 1] - table[i]));
        return list[i] + (list[i + 1] - list[i]) * t;
    }
    return Vector3::zero();
}

Vector3 CommonFunction::GetVector3ByDis(const std::vector<Vector3>& list, float dis) {
    if (list.empty()) return Vector3::zero();
    float running = 0.f;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        const float length = Vector3::Distance(list[i], list[i + 1]);
        running += length;
        // A distance at or beyond the full length passes all segments and ends at the last point.
        // For points at 0, 1 and 4 and distance 2, the share is (4 - 2) / 3, and two thirds back
        // from 4 is 2.
        if (dis < running) {
            // Measured back from the end of the segment.
            const float t = engine::Mathf::Clamp01((running - dis) / length);
            return list[i + 1] + (list[i] - list[i + 1]) * t;
        }
    }
    return list.back();
}

Vector3 CommonFunction::GetNearestPoint(const std::vector<Vector3>& list, Vector3 point) {
    Vector3 nearest = Vector3::zero();
    float best = kFarAway;
    for (const Vector3& p : list) {
        const float d = Vector3::Distance(p, point);
        // Being strict, the comparison keeps the earlier of two equally near points.
        if (d < best) {
            best = d;
            nearest = p;
        }
    }
    return nearest;
}

float CommonFunction::GetProgress(const std::vector<Vector3>& list, Vector3 point) {
    return GetProgressByPoint(list, GetNearestPoint(list, point), point);
}

float CommonFunction::GetProgressByPoint(const std::vector<Vector3>& list, Vector3 nearestPoint,
                                         Vector3 curr) {
    // The position is estimated from the distances to the two neighbours, not by projecting onto a
    // segment. With points at 0, 1 and 4 and curr at 2, the nearest point is 1; its neighbours 0
    // and 4 are both 2 away, so the progress is 0.5.
    const std::vector<float> table = GetPointPercent(list);
    Vector3 before, after;
    float fractionBefore = 0.f, fractionAfter = 0.f;
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (SqrDistance(list[k], nearestPoint) >= kSamePointSqr) continue;
        // At either end of the list the missing neighbour is replaced by the point itself, which
        // keeps both indexes inside the list and the table.
        const std::size_t a = k > 0 ? k - 1 : 0;
        const std::size_t b = std::min(k + 1, list.size() - 1);
        before = list[a];
        after = list[b];
        fractionBefore = table[a];
        fractionAfter = table[b];
        break;
    }
    const float toBefore = Vector3::Distance(before, curr);
    const float toAfter = Vector3::Distance(after, curr);
    return fractionBefore + (fractionAfter - fractionBefore) * toBefore / (toBefore + toAfter);
}

std::vector<Vector3> CommonFunction::GetRangeVector3(const std::vector<Vector3>& list, float p0,
                                                     float p1) {
    // The two bounds may come in either order. The output holds existing list points and no
    // interpolated ends, so a range between two neighbouring points gives an empty list.
    const float a = engine::Mathf::Clamp01(p0);
    const float b = engine::Mathf::Clamp01(p1);
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    const float length = NavDistance(list);
    std::vector<Vector3> out;
    float running = 0.f;
    for (std::size_t j = 1; j < list.size(); ++j) {
        running += Vector3::Distance(list[j - 1], list[j]);
        const float f = running / length;
        if (lo <= f && f <= hi) {
            // The loop starts at the second point, so the first one is added along with it.
            if (j == 1) out.push_back(list[0]);
            out.push_back(list[j]);
        }
    }
    return out;
}

// Finds the first point at or past p: with fractions 0, 0.25 and 1, a p of 0.3 gives index 2. When
// no entry reaches p the answer is 0.
int CommonFunction::GetPointByProgress(const std::vector<Vector3>& list, float p) {
    const std::vector<float> table = GetPointPercent(list);
    for (std::size_t i = 0; i < table.size(); ++i)
        if (p <= table[i]) return static_cast<int>(i);
    return 0;
}

// value is not clamped, so anything outside 0 to 1 runs on past the two ends.
Vector3 CommonFunction::Vector3Lerp(Vector3 form, Vector3 to, float value) {
    return form + (to - form) * value;
}

float CommonFunction::getOnePoint(float form, float to, float value) {
    return (to - form) * value + form;
}

Vector3 CommonFunction::String2Vector3(std::optional<std::string_view> x,
                                       std::optional<std::string_view> y,
                                       std::optional<std::string_view> z) {
    return String2Vector3With(x, y, z, &CommonFunction::Convertfloat);
}

Vector3 CommonFunction::String2Vector3With(std::optional<std::string_view> x,
                                           std::optional<std::string_view> y,
                                           std::optional<std::string_view> z,
                                           FloatConverter convert) {
    // Named steps keep the conversions (and their log lines) in x, y, z order.
    const float vx = convert(x);
    const float vy = convert(y);
    const float vz = convert(z);
    return {vx, vy, vz};
}

Vector3 CommonFunction::InverseTransformPoint(const engine::Ref<engine::Transform>& parent,
                                              const engine::Ref<engine::Transform>& item) {
    // Without an item there is nothing to convert; without a parent the item's position is
    // returned unconverted.
    if (!item) return Vector3::zero();
    if (!parent) return item->position();
    return parent->InverseTransformPoint(item->position());
}
