#pragma once
// Splines through control points: roads, pavements, fences. The control points are child objects
// carrying a SplineControlPoint, in sibling order. A parameter runs from 0 at the start to 1 at the
// end and is the fraction of the length travelled, so distances and parameters convert exactly.
#include <vector>

#include "platform/scene/game_object.h"

namespace ct {

class Spline;

class SplineControlPoint : public Component {
public:
    /// The spline this point belongs to (its parent's), or none.
    Spline* spline() const;
    /// Metres from the spline's start, as of the last refresh.
    float distance() const { return distance_; }
    /// The control point that follows (next segment) or precedes this one; none at an open end.
    SplineControlPoint* NextSegment() const;
    SplineControlPoint* PreviousSegment() const;

    static void Describe(Type<SplineControlPoint>&) {}

private:
    friend class Spline;
    float distance_ = 0;
};

enum class SplineInterpolation { Linear, CatmullRom };
template <>
struct EnumText<SplineInterpolation> {
    static constexpr const char* names[] = {"Linear", "CatmullRom"};
};

/// What to do at the ends when moving along a spline.
enum class SplineEnd { Clamp, Loop };

class Spline : public Component {
public:
    bool closed = false;
    SplineInterpolation interpolation = SplineInterpolation::CatmullRom;
    int samplesPerSegment = 16;
    // Automatic refresh when control points move (on by default; the traffic turns them off).
    bool autoRefreshShape = true;
    bool autoRefreshLength = true;
    bool autoRefreshOrientation = true;

    bool initialised() const { return initialised_; }
    /// Rebuilds the shape, length and orientation now.
    void Refresh();
    /// Rebuilds before the next query (or at the end of the frame at the latest).
    void RefreshDeferred() { dirty_ = true; }

    float length();
    float ParameterToDistance(float t);
    float DistanceToParameter(float distance);
    /// World position and forward direction at a parameter (clamped into 0…1).
    vec3 GetPosition(float t);
    vec3 GetTangent(float t);
    quat GetOrientation(float t);
    /// Moves a parameter by metres along the spline in `direction` (+1 or −1); returns the point reached.
    vec3 MoveByDistance(float& t, float metres, int direction, SplineEnd end);
    /// Moves a parameter by a parameter step; returns the point reached.
    vec3 MoveByParameter(float& t, float step, int direction, SplineEnd end);
    /// The parameter nearest to a world point.
    float NearestParameter(vec3 worldPoint);

    // Control points.
    std::vector<SplineControlPoint*> ControlPoints() const;
    int controlPointCount() const { return static_cast<int>(ControlPoints().size()); }
    SplineControlPoint* FirstVisibleControlPoint() const;
    SplineControlPoint* LastVisibleControlPoint() const;
    /// A new point halfway along the segment that starts at `after`.
    SplineControlPoint& InsertControlPointAfter(SplineControlPoint& after);
    /// A new point before `before` (halfway back along the segment), or at the very start when none.
    SplineControlPoint& InsertControlPointBefore(SplineControlPoint* before);
    /// New points at these positions in the spline's local frame, after the last one.
    void AppendControlPoints(const std::vector<vec3>& localPositions);
    SplineControlPoint& AddControlPoint(vec3 localPosition);
    void DeleteControlPoint(SplineControlPoint& point);

    static void Describe(Type<Spline>& type);

private:
    void OnFrame() override;
    void Ensure();
    vec3 Evaluate(int segment, float u, const std::vector<vec3>& p) const;
    int SegmentCount(size_t points) const;

    struct Sample {
        float distance;
        vec3 position;
    };
    std::vector<Sample> samples_;
    std::vector<vec3> lastPositions_;
    bool dirty_ = true;
    bool initialised_ = false;
};

}  // namespace ct
