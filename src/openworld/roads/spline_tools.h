#pragma once
// The developers' spline tools for laying out roads, fences and flat areas: joining splines whose
// ends meet, thinning out and filling in control points, collecting splines from a hierarchy, and
// finding the control point nearest to a position. They run from the editor's commands.
#include <limits>
#include <string>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/spline/spline.h"

namespace ct {

enum class SplineConnectorType { LastConnectFirst, FirstConnectFirst, LastConnectLast };
template <>
struct EnumText<SplineConnectorType> {
    static constexpr const char* names[] = {"LastConnectFirst", "FirstConnectFirst", "LastConnectLast"};
};

/// Joins the splines of a list whose ends lie close together into longer ones.
class SplineConnector : public Component {
public:
    float connectMaxOffset = 0.5f;                    ///< metres: ends closer than this are joined
    bool ignoreHeighOffset = true;                    ///< compare the ends in the horizontal plane only
    bool combineTheTwoConnectPointToOnePoint = true;  ///< the two meeting ends become one point
    SplineConnectorType targetConnectType = SplineConnectorType::LastConnectFirst;
    std::vector<Ref<Spline>> sourceSplineList;
    std::vector<Ref<Spline>> resultSplineList;

    void ConnectSplines();

    static void Describe(Type<SplineConnector>& type);

private:
    void OnReset() override;
    Spline* FindPartner(size_t index);
    void Append(Spline& receiver, Spline& appended);
};

/// The control point of a spline nearest to a painted position.
class SplineCustom : public Component {
public:
    vec3 paintedPosition{-10000000, 0, 0};  ///< world space
    Ref<Spline> targetSpline;
    Ref<SplineControlPoint> nearstPoint;
    float minDistance = std::numeric_limits<float>::max();
    vec3 distanceVector3{0, 0, 0};
    Ref<Transform> temptransform;

    void CheckNearestPoint();

    static void Describe(Type<SplineCustom>& type);

private:
    void OnReset() override { targetSpline = GetComponent<Spline>(); }
};

/// Thins out near-straight short segments and fills in long gaps of the splines below it.
class SplineSegmentManager : public Component {
public:
    float maxAngleOffset = 1;  ///< degrees: segments straighter than this may lose a point
    float minDistance = 10;    ///< metres: segments shorter than this may lose a point
    float maxDistance = 0;     ///< metres between points when filling in; must be above 0
    std::vector<Ref<Spline>> results;

    void DecreaseSegmentCount();
    /// Refused, with an error, while maxDistance is 0 or less: the gaps would never close.
    void IncreaseSegmentCount();

    static void Describe(Type<SplineSegmentManager>& type);

private:
    void OnReset() override;
};

/// Collects the splines whose parent's name holds a key, from a hierarchy.
class SplineSelector : public Component {
public:
    Ref<Transform> root;
    std::string parentKeyStr;
    std::vector<Ref<Spline>> childrenSpline;
    std::vector<Ref<Spline>> cloneSplineList;
    SplineInterpolation interpolationType = SplineInterpolation::CatmullRom;

    void SearchChildrenSpline();

    static void Describe(Type<SplineSelector>& type);
};

}  // namespace ct
