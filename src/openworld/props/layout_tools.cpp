/*
 * Three helpers that work on the scene while it is being edited. The grid helper turns a child's
 * index into a column, row and layer, and compares its settings with the ones last used, so
 * children are moved again only after a change. The placement helper passes one position, rotation
 * and scale between objects through a single record held by the application. The colour helper
 * reads a colour in each edit frame and writes it out as text.
 */
#include "openworld/props/layout_tools.h"

#include "platform/core/log.h"
#include "platform/core/text.h"

#include <cmath>

#include "platform/core/application.h"

namespace ct {

CT_COMPONENT(GridSetPosition);
CT_COMPONENT(CopyPos);
CT_COMPONENT(ColorShow);

void GridSetPosition::Describe(Type<GridSetPosition>& type) {
    type.Field("targetRoot", &GridSetPosition::targetRoot)
        .Field("startPosition", &GridSetPosition::startPosition)
        .Field("offset", &GridSetPosition::offset)
        .Field("columnCount", &GridSetPosition::columnCount)
        .Field("rowCount", &GridSetPosition::rowCount)
        .Field("executeInEditModeFlag", &GridSetPosition::executeInEditModeFlag)
        .Field("oldStartPosition", &GridSetPosition::oldStartPosition)
        .Field("oldOffset", &GridSetPosition::oldOffset)
        .Field("oldcolumnCount", &GridSetPosition::oldcolumnCount)
        .Field("oldRowCount", &GridSetPosition::oldRowCount)
        .Field("oldChildCount", &GridSetPosition::oldChildCount)
        .Command("SortPosition", &GridSetPosition::SortPosition);
}

vec3 GridSetPosition::PositionOf(int i) const {
    // Counts below 1 would divide by zero: they are taken as 1.
    const int c = std::max(1, columnCount), r = std::max(1, rowCount);
    // The index counts along x first, then z, then y. With 5 columns and 5 rows, child 32 gets
    // column 32 % 5 = 2, layer 32 / 25 = 1 and row (32 % 25) / 5 = 1.
    return startPosition + vec3(offset.x * static_cast<float>(i % c),
                                offset.y * static_cast<float>(i / (c * r)),
                                offset.z * static_cast<float>((i % (c * r)) / c));
}

void GridSetPosition::SortPosition() {
    Transform& root = Root();
    // The settings are recorded before the counts are checked, so a bad count is reported once and
    // not again in every edit frame.
    oldStartPosition = startPosition;
    oldOffset = offset;
    oldcolumnCount = columnCount;
    oldRowCount = rowCount;
    oldChildCount = root.childCount();
    if (columnCount <= 0 || rowCount <= 0) {
        // A grid without columns or rows has no places; the children stay where they are.
        Log::Error("GridSetPosition: columnCount and rowCount must be above 0, not " + ToText(columnCount) +
                   " and " + ToText(rowCount));
        return;
    }
    for (int i = 0; i < root.childCount(); ++i) root.GetChild(i)->SetLocalPosition(PositionOf(i));
}

void GridSetPosition::OnEditFrame() {
    if (!executeInEditModeFlag) return;
    const Transform& root = Root();
    if (startPosition != oldStartPosition || offset != oldOffset || columnCount != oldcolumnCount ||
        rowCount != oldRowCount || root.childCount() != oldChildCount)
        SortPosition();
}

namespace {
struct CopiedPlacement {
    vec3 Pos{0};
    quat rota{1, 0, 0, 0};
    vec3 size{1};
};
}  // namespace

void CopyPos::Describe(Type<CopyPos>& type) {
    type.Command("SavePos", &CopyPos::SavePos).Command("CopyPosTO", &CopyPos::CopyPosTO);
}

void CopyPos::SavePos() {
    auto& saved = Application::Current().Get<CopiedPlacement>();
    saved.Pos = transform().position();
    saved.rota = transform().rotation();
    saved.size = transform().localScale();
}

void CopyPos::CopyPosTO() {
    const auto& saved = Application::Current().Get<CopiedPlacement>();
    // Position and rotation are world values but the scale is local, so under a differently scaled
    // parent the copy has another size in the world.
    transform().SetPositionAndRotation(saved.Pos, saved.rota);
    transform().SetLocalScale(saved.size);
}

void ColorValue::SetColor(Color32 c) {
    color = c;
    value = std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
            std::to_string(c.a);
}

void ColorShow::Describe(Type<ColorShow>& type) {
    type.Field("targetText", &ColorShow::targetText)
        .Field("targetColor", &ColorShow::targetColor)
        .Field("currentMax", &ColorShow::currentMax);
}

void ColorShow::OnEditFrame() {
    if (targetText) {
        // The text's colour wins: a targetColor set by hand lasts only while no text is assigned.
        targetColor = Color32::From(targetText->color);
    }
    currentMax.SetColor(targetColor);
}

}  // namespace ct
