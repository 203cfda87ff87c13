/*
 * Edits splines by moving, adding and deleting their control points, and searches for splines and
 * points. Joining goes through the source list, finds a partner whose end is near enough, copies
 * its points into the receiver and destroys the emptied object. Thinning and filling walk each
 * spline from its second point and fetch the point list again on every pass, because each edit
 * shifts the indices. Distances are measured in world space, so splines with different transforms
 * can be compared.
 */
#include "openworld/roads/spline_tools.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "foundation/util/corvane_method.h"
#include "platform/core/log.h"
#include "platform/core/text.h"

namespace ct {

CT_COMPONENT(SplineConnector);
CT_COMPONENT(SplineCustom);
CT_COMPONENT(SplineSegmentManager);
CT_COMPONENT(SplineSelector);

namespace {
std::vector<Ref<Spline>> SplinesBelow(const GameObject& object) {
    std::vector<Ref<Spline>> out;
    for (Spline* s : object.GetComponentsInChildren<Spline>(true)) out.emplace_back(s);
    return out;
}

vec3 PointAt(const std::vector<SplineControlPoint*>& points, size_t i) {
    return points[i]->transform().position();
}

/// Angle in degrees between two directions; 0 when either has no length.
float AngleBetween(vec3 a, vec3 b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la <= 0 || lb <= 0) return 0;
    // Rounding can push the cosine of parallel directions just past 1, where acos gives NaN; the
    // clamp prevents that.
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f)));
}
}  // namespace

// ---- Joining --------------------------------------------------------------------------------------

void SplineConnector::OnReset() {
    for (auto& s : SplinesBelow(gameObject())) sourceSplineList.push_back(s);
}

// Returns the first spline in list order that is close enough, not the closest one, so the order
// of the list can change the result.
Spline* SplineConnector::FindPartner(size_t index) {
    Spline* entry = sourceSplineList[index].get();
    entry->Refresh();
    for (size_t j = 0; j < sourceSplineList.size(); ++j) {
        Spline* candidate = sourceSplineList[j].get();
        // Besides its own slot this skips emptied slots and a second listing of the same spline,
        // which must not be joined to itself.
        if (j == index || !candidate || candidate == entry) continue;
        candidate->Refresh();
        SplineControlPoint *a = nullptr, *b = nullptr;
        switch (targetConnectType) {
            case SplineConnectorType::LastConnectFirst:
                a = entry->LastVisibleControlPoint();
                b = candidate->FirstVisibleControlPoint();
                break;
            case SplineConnectorType::FirstConnectFirst:
                a = entry->FirstVisibleControlPoint();
                b = candidate->FirstVisibleControlPoint();
                break;
            case SplineConnectorType::LastConnectLast:
                a = entry->LastVisibleControlPoint();
                b = candidate->LastVisibleControlPoint();
                break;
        }
        if (!a || !b) continue;
        vec3 offset = a->transform().position() - b->transform().position();
        // With height ignored, ends at (0, 0, 0) and (0.3, 5, 0) are 0.3 apart and join at the
        // default limit of 0.5.
        if (ignoreHeighOffset) offset.y = 0;
        if (glm::length(offset) < connectMaxOffset) {
            Log::Info("Connect : " + entry->gameObject().name() + " --> " + candidate->gameObject().name());
            return candidate;
        }
    }
    return nullptr;
}

void SplineConnector::Append(Spline& receiver, Spline& appended) {
    // With merging on, the appended spline's meeting point is left out, since the receiver's own
    // end already stands there.
    const size_t k = combineTheTwoConnectPointToOnePoint ? 1 : 0;
    const std::vector<SplineControlPoint*> points = appended.ControlPoints();
    auto local = [&](SplineControlPoint* p) {
        // The two splines may have different transforms, so each point goes through world space
        // into the receiver's space.
        return receiver.transform().InverseTransformPoint(p->transform().position());
    };
    std::vector<vec3> positions;
    switch (targetConnectType) {
        case SplineConnectorType::FirstConnectFirst:
            // Each point goes in front of the receiver, so the appended spline ends up reversed.
            for (size_t i = k; i < points.size(); ++i) {
                // Receiver A, B and appended P, Q, R with merging on become R, Q, A, B: P is
                // dropped, and each later point is put at the new front.
                SplineControlPoint& added = receiver.InsertControlPointBefore(nullptr);
                added.transform().SetPosition(points[i]->transform().position());
            }
            receiver.Refresh();
            return;
        case SplineConnectorType::LastConnectFirst:
            for (size_t i = k; i < points.size(); ++i) positions.push_back(local(points[i]));
            break;
        case SplineConnectorType::LastConnectLast:
            // Walks backwards from the meeting end: A, B and P, Q, R with merging on become A, B,
            // Q, P. The test comes before the decrement, so index 0 is still visited with an
            // unsigned counter.
            for (size_t i = points.size() - k; i-- > 0;) positions.push_back(local(points[i]));
            break;
    }
    receiver.AppendControlPoints(positions);
}

void SplineConnector::ConnectSplines() {
    for (size_t i = 0; i < sourceSplineList.size(); ++i) {
        Spline* entry = sourceSplineList[i].get();
        if (!entry) continue;
        Spline* partner = FindPartner(i);
        if (!partner) continue;
        Spline* receiver = entry;
        Spline* appended = partner;
        // The spline with more points receives, so fewer are copied. LastConnectFirst can't be
        // swapped: the partner's start belongs after the entry's end, and exchanging them would
        // join the wrong ends.
        if (targetConnectType != SplineConnectorType::LastConnectFirst &&
            partner->controlPointCount() > entry->controlPointCount())
            std::swap(receiver, appended);
        Append(*receiver, *appended);
        CorvaneMethod::DestroyObject(&appended->gameObject());
        // The same entry again: a spline keeps growing while partners are found. Should the entry
        // itself have been appended to its partner, the slot is empty now and the loop moves on.
        --i;
        // At slot 0 the decrement wraps the unsigned index, but i + 1 wraps back to 0, so the
        // right slot is tested. If it still holds a spline, the loop's own increment returns to
        // it; if not, the extra step here makes that increment land on the next slot.
        if (!sourceSplineList[i + 1].get()) ++i;
    }
    // Emptied slots are removed only after the loop, as removing them earlier would shift the
    // indices it works with.
    CorvaneMethod::ClearNullItem(sourceSplineList);
}

void SplineConnector::Describe(Type<SplineConnector>& type) {
    type.Field("connectMaxOffset", &SplineConnector::connectMaxOffset)
        .Field("ignoreHeighOffset", &SplineConnector::ignoreHeighOffset)
        .Field("combineTheTwoConnectPointToOnePoint", &SplineConnector::combineTheTwoConnectPointToOnePoint)
        .Field("targetConnectType", &SplineConnector::targetConnectType)
        .Field("sourceSplineList", &SplineConnector::sourceSplineList)
        .Field("resultSplineList", &SplineConnector::resultSplineList)
        .Command("ConnectSplines", &SplineConnector::ConnectSplines);
}

// ---- Nearest point --------------------------------------------------------------------------------

void SplineCustom::CheckNearestPoint() {
    // The last result is reset first, so without a spline the nearest point is null and the
    // distance is the largest float.
    nearstPoint = nullptr;
    minDistance = std::numeric_limits<float>::max();
    Spline* spline = targetSpline.get();
    if (!spline) return;
    for (SplineControlPoint* p : spline->ControlPoints()) {
        distanceVector3 = p->transform().position() - paintedPosition;
        const float d = glm::length(distanceVector3);
        // Strictly less, so of two points equally far away the earlier one is kept.
        if (d < minDistance) {
            nearstPoint = p;
            minDistance = d;
            temptransform = &p->transform();
        }
    }
}

void SplineCustom::Describe(Type<SplineCustom>& type) {
    type.Field("paintedPosition", &SplineCustom::paintedPosition)
        .Field("targetSpline", &SplineCustom::targetSpline)
        .Field("nearstPoint", &SplineCustom::nearstPoint)
        .Field("minDistance", &SplineCustom::minDistance)
        .Field("distanceVector3", &SplineCustom::distanceVector3)
        .Field("temptransform", &SplineCustom::temptransform)
        .Method("CheckNearestPoint", &SplineCustom::CheckNearestPoint);
}

// ---- Thinning and filling -------------------------------------------------------------------------

void SplineSegmentManager::OnReset() { results = SplinesBelow(gameObject()); }

void SplineSegmentManager::DecreaseSegmentCount() {
    for (auto& ref : results) {
        Spline* spline = ref.get();
        if (!spline) continue;
        spline->Refresh();
        for (size_t i = 1;;) {
            const std::vector<SplineControlPoint*> p = spline->ControlPoints();
            // Only points with a neighbour on both sides are considered, so the first and last are
            // never deleted.
            if (i + 1 >= p.size()) break;
            const vec3 back = PointAt(p, i) - PointAt(p, i - 1);
            const vec3 ahead = PointAt(p, i + 1) - PointAt(p, i);
            // A point goes only if the line barely bends there and the segment behind it is short;
            // the last inner point also goes if the segment ahead is short, since the end itself
            // must stay. With minDistance 10, points in line at 0, 4, 12 and 30 become 0, 12, 30,
            // and points at 0, 12 and 15 become 0, 15.
            if (AngleBetween(ahead, back) <= maxAngleOffset &&
                (glm::length(back) < minDistance ||
                 (i + 2 == p.size() && glm::length(ahead) < minDistance))) {
                spline->DeleteControlPoint(*p[i]);
                continue;  // the same index again
            }
            ++i;
        }
        spline->Refresh();
    }
}

void SplineSegmentManager::IncreaseSegmentCount() {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(maxDistance > 0)) {
        Log::Error("IncreaseSegmentCount: maxDistance must be above 0, not " + ToText(maxDistance));
        return;
    }
    for (auto& ref : results) {
        Spline* spline = ref.get();
        if (!spline) continue;
        spline->Refresh();
        for (size_t i = 1;; ++i) {
            const std::vector<SplineControlPoint*> p = spline->ControlPoints();
            if (i >= p.size()) break;
            const vec3 a = PointAt(p, i - 1), b = PointAt(p, i);
            const float d = glm::length(b - a);
            // Gaps under one and a half times maxDistance are left alone, so no split leaves a
            // piece much shorter than the limit: the smallest is three quarters of it.
            if (d < 1.5f * maxDistance) continue;
            SplineControlPoint& added = spline->InsertControlPointAfter(*p[i - 1]);
            // Long gaps get a point one maxDistance along, and the next pass measures the
            // remainder; a remainder under twice the limit is halved. With maxDistance 10, a gap
            // from 0 to 35 gets points at 10, 20 and 27.5.
            added.transform().SetPosition(d >= 2 * maxDistance ? a + glm::normalize(b - a) * maxDistance
                                                               : (a + b) * 0.5f);
        }
        spline->Refresh();
    }
}

void SplineSegmentManager::Describe(Type<SplineSegmentManager>& type) {
    type.Field("maxAngleOffset", &SplineSegmentManager::maxAngleOffset)
        .Field("minDistance", &SplineSegmentManager::minDistance)
        .Field("maxDistance", &SplineSegmentManager::maxDistance)
        .Field("results", &SplineSegmentManager::results)
        .Command("DecreaseSegmentCount", &SplineSegmentManager::DecreaseSegmentCount)
        .Command("IncreaseSegmentCount", &SplineSegmentManager::IncreaseSegmentCount);
}

// ---- Collecting -----------------------------------------------------------------------------------

void SplineSelector::SearchChildrenSpline() {
    Transform* start = root.get();
    if (!start) return;
    // Cleared only once a root is known, so a search without one keeps the earlier list.
    childrenSpline.clear();
    // Held in a std::function because the lambda has to call itself by name.
    std::function<void(Transform&)> walk = [&](Transform& current) {
        for (Transform* child : current.children()) {
            if (Spline* s = child->gameObject().GetComponent<Spline>()) {
                // The key is looked for in the direct parent's name only, and case matters. A
                // child with a spline is not descended into, whether it matches or not, so splines
                // nested below another spline are not collected.
                if (current.gameObject().name().find(parentKeyStr) != std::string::npos)
                    childrenSpline.emplace_back(s);
            } else {
                walk(*child);
            }
        }
    };
    walk(*start);
}

void SplineSelector::Describe(Type<SplineSelector>& type) {
    type.Field("root", &SplineSelector::root)
        .Field("parentKeyStr", &SplineSelector::parentKeyStr)
        .Field("childrenSpline", &SplineSelector::childrenSpline)
        .Field("cloneSplineList", &SplineSelector::cloneSplineList)
        .Field("interpolationType", &SplineSelector::interpolationType)
        .Command("SearchChildrenSpline", &SplineSelector::SearchChildrenSpline);
}

}  // namespace ct
