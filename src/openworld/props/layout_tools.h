#pragma once
// Developers' layout helpers for the editor: children laid on a grid, a placement copied from one
// object to another, and a colour shown as text that can be copied.
#include <cstdint>
#include <string>

#include "platform/canvas/text.h"
#include "platform/scene/color32.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace ct {

/// Lays the children of `targetRoot` out in columns along x, rows along z, and layers up y.
class GridSetPosition : public Component {
public:
    Ref<Transform> targetRoot;  ///< its own transform when none
    vec3 startPosition{0};
    vec3 offset{10, 0, 10};
    int columnCount = 5, rowCount = 5;
    bool executeInEditModeFlag = false;
    vec3 oldStartPosition{0}, oldOffset{0};
    int oldcolumnCount = 0, oldRowCount = 5, oldChildCount = 0;

    void SortPosition();
    /// Where child `index` goes, in the root's space.
    vec3 PositionOf(int index) const;
    static void Describe(Type<GridSetPosition>& type);

private:
    void OnReset() override { targetRoot = transform(); }
    void OnEditFrame() override;
    Transform& Root() const { return targetRoot ? *targetRoot : transform(); }
};

/// Copies a placement: "SavePos" keeps this object's world position, rotation and local scale (shared by
/// every CopyPos), "CopyPosTO" gives them to this object.
class CopyPos : public Component {
public:
    void SavePos();
    void CopyPosTO();
    static void Describe(Type<CopyPos>& type);
};

/// A colour and its channels as text ("10, 20, 30, 40").
struct ColorValue {
    Color32 color;
    std::string value;
    void SetColor(Color32 c);
    static void Describe(Type<ColorValue>& type) {
        type.Field("color", &ColorValue::color).Field("value", &ColorValue::value);
    }
};

/// Shows the colour of a UI text, or of `targetColor`, as copyable text.
class ColorShow : public Component {
public:
    Ref<Text> targetText;
    Color32 targetColor;
    ColorValue currentMax;
    static void Describe(Type<ColorShow>& type);

private:
    void OnEditFrame() override;
};

}  // namespace ct
