/*
 * Turns the control points below a spline into a table of samples, world positions with the
 * distance travelled so far, and answers position, tangent and nearest-point queries from that
 * table. Refresh builds the table; the queries reach it through Ensure, which rebuilds first if
 * the table is marked dirty or was never built. OnFrame watches for moved points while an
 * automatic refresh is on. Edits to the control points change the child objects and then refresh
 * at once or mark the table dirty. Distances are sums of straight pieces between samples, so
 * samplesPerSegment sets how closely they follow the curve.
 */
#include "platform/spline/spline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/log.h"

namespace ct {

// Looks at the direct parent only: a point nested deeper below the spline belongs to none.
Spline* SplineControlPoint::spline() const {
    Transform* p = transform().parent();
    return p ? p->GetComponent<Spline>() : nullptr;
}

SplineControlPoint* SplineControlPoint::NextSegment() const {
    Spline* s = spline();
    if (!s) return nullptr;
    auto points = s->ControlPoints();
    auto it = std::find(points.begin(), points.end(), this);
    if (it == points.end()) return nullptr;
    if (++it != points.end()) return *it;
    // The last point of a closed spline leads back to the first. A lone point has no neighbour,
    // rather than being its own.
    return s->closed && points.size() > 1 ? points.front() : nullptr;
}

SplineControlPoint* SplineControlPoint::PreviousSegment() const {
    Spline* s = spline();
    if (!s) return nullptr;
    auto points = s->ControlPoints();
    auto it = std::find(points.begin(), points.end(), this);
    if (it == points.end()) return nullptr;
    if (it != points.begin()) return *(it - 1);
    return s->closed && points.size() > 1 ? points.back() : nullptr;
}

// Children without the component are skipped, so an index into this list can differ from the
// sibling index.
std::vector<SplineControlPoint*> Spline::ControlPoints() const {
    std::vector<SplineControlPoint*> out;
    for (Transform* c : transform().children())
        if (auto* p = c->GetComponent<SplineControlPoint>()) out.push_back(p);
    return out;
}

SplineControlPoint* Spline::FirstVisibleControlPoint() const {
    for (Transform* c : transform().children())
        if (auto* p = c->GetComponent<SplineControlPoint>()) return p;
    return nullptr;
}

SplineControlPoint* Spline::LastVisibleControlPoint() const {
    const auto& children = transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* p = (*it)->GetComponent<SplineControlPoint>()) return p;
    return nullptr;
}

// A closed spline has one segment more, from the last point back to the first: 4 points give 4
// segments closed and 3 open.
int Spline::SegmentCount(size_t points) const {
    if (points < 2) return 0;
    return static_cast<int>(closed ? points : points - 1);
}

// Gives the point at u (0 to 1) between control points `segment` and `segment + 1`. Needs at least
// two points, since the mirrored ends read a neighbour.
vec3 Spline::Evaluate(int segment, float u, const std::vector<vec3>& p) const {
    const int n = static_cast<int>(p.size());
    auto at = [&](int i) {
        // The double modulo keeps negative indices in range: with 4 points, -1 becomes 3 and 4
        // becomes 0.
        if (closed) return p[((i % n) + n) % n];
        if (i < 0) return p[0] * 2.f - p[1];  // a mirrored point keeps the end tangent natural
        if (i >= n) return p[n - 1] * 2.f - p[n - 2];
        return p[i];
    };
    vec3 a = at(segment), b = at(segment + 1);
    if (interpolation == SplineInterpolation::Linear) return glm::mix(a, b, u);
    vec3 p0 = at(segment - 1), p3 = at(segment + 2);
    float u2 = u * u, u3 = u2 * u;
    // Uniform Catmull-Rom: the curve passes through a at u = 0 and through b at u = 1, while p0
    // and p3 only shape the tangents there.
    return 0.5f * ((2.f * a) + (-p0 + b) * u + (2.f * p0 - 5.f * a + 4.f * b - p3) * u2 +
                   (-p0 + 3.f * a - 3.f * b + p3) * u3);
}

void Spline::Refresh() {
    dirty_ = false;
    initialised_ = true;
    samples_.clear();
    auto points = ControlPoints();
    std::vector<vec3> p;
    for (auto* c : points) p.push_back(c->transform().position());
    // Kept for OnFrame, which compares against these exact world positions.
    lastPositions_ = p;
    const int segments = SegmentCount(p.size());
    if (p.size() == 1) samples_.push_back({0, p[0]});
    // No or one point: there is nothing to measure. A single point still left one sample above, so
    // GetPosition can return it.
    if (segments == 0) {
        for (auto* c : points) c->distance_ = 0;
        return;
    }
    // At least one sample per segment, as the count is a divisor below and without samples the
    // length would stay 0.
    const int per = std::max(1, samplesPerSegment);
    float total = 0;
    vec3 prev = p[0];
    samples_.push_back({0, prev});
    std::vector<float> pointDistance(p.size(), 0);
    for (int s = 0; s < segments; ++s) {
        for (int k = 1; k <= per; ++k) {
            vec3 q = Evaluate(s, static_cast<float>(k) / per, p);
            total += glm::distance(prev, q);
            samples_.push_back({total, q});
            prev = q;
        }
        // The closing segment of a closed spline ends at the first point, which must keep distance
        // 0, so its end is not stored.
        if (s + 1 < static_cast<int>(p.size())) pointDistance[s + 1] = total;
    }
    for (size_t i = 0; i < points.size(); ++i) points[i]->distance_ = pointDistance[i];
}

void Spline::Ensure() {
    if (dirty_ || !initialised_) Refresh();
}

// Only the number of points and their positions are compared. A change of `closed`,
// `interpolation` or `samplesPerSegment` shows after a Refresh or RefreshDeferred. With all three
// flags off, a deferred refresh waits for the next query.
void Spline::OnFrame() {
    if (!(autoRefreshShape || autoRefreshLength || autoRefreshOrientation)) return;
    if (dirty_) {
        Refresh();
        return;
    }
    // Moved control points (or a moved spline) change the shape.
    auto points = ControlPoints();
    bool changed = points.size() != lastPositions_.size();
    for (size_t i = 0; !changed && i < points.size(); ++i)
        changed = points[i]->transform().position() != lastPositions_[i];
    if (changed) Refresh();
}

float Spline::length() {
    Ensure();
    return samples_.empty() ? 0.f : samples_.back().distance;
}

float Spline::ParameterToDistance(float t) { return std::clamp(t, 0.f, 1.f) * length(); }

// A spline without length maps every distance to 0, which avoids a division by zero.
float Spline::DistanceToParameter(float d) {
    float L = length();
    return L > 0 ? std::clamp(d / L, 0.f, 1.f) : 0.f;
}

vec3 Spline::GetPosition(float t) {
    Ensure();
    if (samples_.empty()) return transform().position();
    if (samples_.size() == 1) return samples_[0].position;
    // Finds the first sample at or beyond the wanted distance and blends from the one before it.
    // With samples at 0, 2 and 4 metres, t = 0.75 gives d = 3, halfway between the last two.
    float d = std::clamp(t, 0.f, 1.f) * samples_.back().distance;
    auto it = std::lower_bound(samples_.begin(), samples_.end(), d,
                               [](const Sample& s, float v) { return s.distance < v; });
    if (it == samples_.begin()) return it->position;
    if (it == samples_.end()) return samples_.back().position;
    auto prev = it - 1;
    float span = it->distance - prev->distance;
    return span > 0 ? glm::mix(prev->position, it->position, (d - prev->distance) / span) : it->position;
}

vec3 Spline::GetTangent(float t) {
    float L = length();
    if (L <= 0) return transform().forward();
    // The tangent is a difference of two positions, a quarter of a metre to either side but at
    // most 1% of the length: 0.0025 for 100 metres, 0.01 for 10.
    const float h = std::min(0.25f / L, 0.01f);
    // On a closed spline the two probes reach across the seam (t = 0 looks at 0.99 and 0.01 when h
    // is 0.01). On an open one they stop at the end, which leaves a one-sided difference there.
    auto wrap = [this](float x) { return closed ? x - std::floor(x) : std::clamp(x, 0.f, 1.f); };
    vec3 d = GetPosition(wrap(t + h)) - GetPosition(wrap(t - h));
    float len = glm::length(d);
    return len > 1e-6f ? d / len : transform().forward();
}

quat Spline::GetOrientation(float t) { return LookRotation(GetTangent(t), transform().up()); }

vec3 Spline::MoveByParameter(float& t, float step, int direction, SplineEnd end) {
    t += step * (direction < 0 ? -1.f : 1.f);
    if (end == SplineEnd::Loop) {
        // Subtracting the floor wraps both ways: 1.2 becomes 0.2 and -0.2 becomes 0.8. Exactly 1
        // becomes 0.
        t = t - std::floor(t);
    } else {
        t = std::clamp(t, 0.f, 1.f);
    }
    return GetPosition(t);
}

vec3 Spline::MoveByDistance(float& t, float metres, int direction, SplineEnd end) {
    float L = length();
    // Without length there is no step to convert, so t is left as it was.
    if (L <= 0) return GetPosition(0);
    return MoveByParameter(t, metres / L, direction, end);
}

// Projects the point onto each straight piece between samples and keeps the closest; on a tie the
// earlier piece wins. The cost grows with the number of samples.
float Spline::NearestParameter(vec3 worldPoint) {
    Ensure();
    if (samples_.size() < 2) return 0;
    float best = std::numeric_limits<float>::max(), bestDistance = 0;
    for (size_t i = 1; i < samples_.size(); ++i) {
        vec3 a = samples_[i - 1].position, b = samples_[i].position, ab = b - a;
        float len2 = glm::dot(ab, ab);
        float u = len2 > 0 ? std::clamp(glm::dot(worldPoint - a, ab) / len2, 0.f, 1.f) : 0.f;
        float dist = glm::distance(worldPoint, a + ab * u);
        if (dist < best) {
            best = dist;
            bestDistance = glm::mix(samples_[i - 1].distance, samples_[i].distance, u);
        }
    }
    return DistanceToParameter(bestDistance);
}

SplineControlPoint& Spline::AddControlPoint(vec3 localPosition) {
    auto points = ControlPoints();
    GameObject& go = GameObject::Create("Point " + std::to_string(points.size()), &transform());
    go.transform().SetLocalPosition(localPosition);
    // Only marks the table, so appending many points costs one rebuild. The new point's distance()
    // is 0 until then.
    RefreshDeferred();
    return go.AddComponent<SplineControlPoint>();
}

void Spline::AppendControlPoints(const std::vector<vec3>& localPositions) {
    for (vec3 p : localPositions) AddControlPoint(p);
}

SplineControlPoint& Spline::InsertControlPointAfter(SplineControlPoint& after) {
    // The distances read below must be current, also after points were moved this frame.
    Refresh();
    SplineControlPoint* next = after.NextSegment();
    vec3 at = after.transform().position();
    if (next) {
        // On the closing segment the next point is the first, at distance 0, so the total length
        // stands in for its end: with the last point at 30 of 40 metres, the new one lands at 35.
        // At an open end the new point takes the position of `after`.
        float d0 = after.distance(), d1 = next->distance() > d0 ? next->distance() : length();
        at = GetPosition(DistanceToParameter((d0 + d1) / 2));
    }
    auto& point = AddControlPoint(transform().InverseTransformPoint(at));
    point.transform().SetSiblingIndex(after.transform().GetSiblingIndex() + 1);
    Refresh();
    return point;
}

SplineControlPoint& Spline::InsertControlPointBefore(SplineControlPoint* before) {
    Refresh();
    vec3 at = transform().position();
    int index = 0;
    if (before) {
        SplineControlPoint* prev = before->PreviousSegment();
        at = before->transform().position();
        if (prev && prev->distance() < before->distance())
            at = GetPosition(DistanceToParameter((prev->distance() + before->distance()) / 2));
        // The new point takes over this index, which puts it ahead of `before` in sibling order.
        index = before->transform().GetSiblingIndex();
    } else if (auto* first = FirstVisibleControlPoint()) {
        at = first->transform().position();
        index = first->transform().GetSiblingIndex();
    }
    auto& point = AddControlPoint(transform().InverseTransformPoint(at));
    point.transform().SetSiblingIndex(index);
    Refresh();
    return point;
}

void Spline::DeleteControlPoint(SplineControlPoint& point) {
    if (point.spline() != this) return;
    // Detached first, so that the point is no longer among the children when Refresh collects
    // them. The reference is not to be used after this call.
    point.transform().SetParent(nullptr);
    Object::DestroyImmediate(&point.gameObject());
    Refresh();
}

void Spline::Describe(Type<Spline>& type) {
    type.Field("closed", &Spline::closed)
        .Field("interpolation", &Spline::interpolation)
        .Field("samplesPerSegment", &Spline::samplesPerSegment)
        .Field("autoRefreshShape", &Spline::autoRefreshShape)
        .Field("autoRefreshLength", &Spline::autoRefreshLength)
        .Field("autoRefreshOrientation", &Spline::autoRefreshOrientation)
        .Method("Refresh", &Spline::Refresh);
}

CT_COMPONENT(SplineControlPoint);
CT_COMPONENT(Spline);

}  // namespace ct
