#pragma once
// A select-one list of texts: a button showing the selection and a list of entries that folds out in
// one of four directions, drawn above the rest of its canvas with a full-screen mask behind it.
#include <string>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/canvas/graphic.h"
#include "platform/canvas/text.h"
#include "platform/scene/codec.h"
#include "platform/scene/event.h"
#include "platform/scene/game_object.h"

namespace ct {

/// One entry of a drop-down (and the element that shows the selection).
class DropDownItemElement : public Component {
public:
    Ref<Image> checkImage;  ///< shown while the entry is on
    Ref<Text> elementText;
    Ref<RectTransform> _elementRect;  ///< taken on first need
    Event<> toggleEvent;
    bool _isOn = true;

    std::string text() const { return elementText ? elementText->text : std::string(); }
    /// Shows `value` and names the object after it.
    void SetText(const std::string& value);
    /// Width and height of the element's rect, in its parent's units.
    vec2 size();
    RectTransform& elementRect();

    bool isOn() const { return _isOn; }
    void SetIsOn(bool flag);
    void ToggleEvent();
    void UpdateState();
    void Toggle();
    void Toggle(bool flag) { SetIsOn(flag); }
    void SetToggleWithoutEvent(bool targetFlag);
    bool Equals(const std::string& value) const { return text() == value; }
    bool Equals(const DropDownItemElement& other) const { return text() == other.text(); }

    static void Describe(Type<DropDownItemElement>& type);
};

class DropDownItem : public Component {
public:
    enum class DropDownDirction { Up = 0, Down = 1, Left = 2, Right = 3 };
    using ItemValueChangeEvent = Event<DropDownItem*>;

    static inline const std::string emptyValue;   ///< the value when nothing is selected
    static constexpr float foldTweenTime = 0.5f;  ///< factor of every fold tween's duration

    bool alignElementWithContent = true;
    bool AutoInit = false;
    float autoInitDelayTime = 0;  ///< seconds, unscaled
    bool foldFlag = true;
    vec3 foldScale{1, 0, 1};  ///< rewritten from the direction by every layout
    vec3 unfoldScale{1, 1, 1};
    DropDownDirction direction = DropDownDirction::Down;
    vec3 foldArrowRotation{0, 0, 90};   ///< Euler degrees
    vec3 unfoldArrowRotation{0, 0, 0};  ///< Euler degrees; must differ from foldArrowRotation
    Ref<RectTransform> foldArrowFlag;
    Ref<DropDownItemElement> selectValue;
    Ref<DropDownItemElement> itemPrefab;  ///< kept inactive
    Ref<RectTransform> itemButtonRoot;
    Ref<RectTransform> menuBgMask;
    Ref<Transform> _menuRoot;  ///< lifted to the top of the canvas while open; none: this object
    vec3 offset{0};            ///< first entry from the list root's anchor
    vec3 interval{0};          ///< step from one entry to the next
    std::vector<std::string> itemList;
    std::vector<Ref<DropDownItemElement>> itemButtons;  ///< the entry copies, owned by the list root
    ItemValueChangeEvent ValueChangeEvent;
    Ref<Canvas> _rootCanvas;
    int oldSiblingIndex = -1;  ///< -1: not yet taken
    Ref<Transform> oldParent;
    std::string _value;

    const std::string& Value() const { return _value; }
    void SetValue(const std::string& value);
    std::string CheckTargetSelect(const std::string& value) const;

    void Init() { Init(itemList); }
    void Init(const std::string& selectItem) { Init(itemList, selectItem); }
    void Init(const std::vector<std::string>& targetList);
    void Init(const std::vector<std::string>& targetList, const std::string& selectItem);
    static void Init(const std::vector<std::string>& targetList, const std::string& selectItem,
                     const std::vector<DropDownItem*>& items);
    static void AddListener(const ItemValueChangeEvent::Listener& call,
                            const std::vector<DropDownItem*>& items);

    /// The value names of an enumeration, in its order.
    template <class E>
    static std::vector<std::string> GetEnumStringList() {
        return {std::begin(EnumText<E>::names), std::end(EnumText<E>::names)};
    }
    template <class E>
    requires std::is_enum_v<E>
    void Init(E selectItem) { Init(GetEnumStringList<E>(), EnumName(selectItem)); }
    template <class E>
    requires std::is_enum_v<E>
    static void Init(E selectItem, const std::vector<DropDownItem*>& items) {
        Init(GetEnumStringList<E>(), EnumName(selectItem), items);
    }
    template <class E>
    requires std::is_enum_v<E>
    static void Init(const std::vector<E>& targetList, E selectItem,
                     const std::vector<DropDownItem*>& items) {
        std::vector<std::string> names;
        for (E e : targetList) names.push_back(EnumName(e));
        Init(names, EnumName(selectItem), items);
    }
    /// The value whose name is the selection; throws when there is none.
    template <class E>
    E GetEnumValue() const {
        const auto& names = EnumText<E>::names;
        for (size_t i = 0; i < std::size(names); ++i)
            if (_value == names[i]) return static_cast<E>(i);
        throw std::invalid_argument("'" + _value + "' names no value of the enumeration");
    }
    template <class E>
    bool TryGetEnumValue(E& target) const {
        try {
            target = GetEnumValue<E>();
            return true;
        } catch (const std::exception& e) {
            LogEnumFailure(typeid(E).name(), e.what());
            return false;
        }
    }

    void ToggleFold() { ToggleFold(!foldFlag); }
    void ToggleFold(bool flag);
    void OnElementToggle(DropDownItemElement* clickItem);
    void UpdateSizeInfo() { UpdateSizeInfo(direction); }
    void UpdateSizeInfo(DropDownDirction targetDirection);
    void SetSortOrder(bool topFlag);
    static void SetAnchorAndPivot(RectTransform& targetRectTransform, vec3 targetVector);
    void UpdateSelectText();
    Transform& menuRoot();
    Canvas* rootCanvas();

    static void Describe(Type<DropDownItem>& type);

private:
    template <class E>
    static std::string EnumName(E e) {
        const auto& names = EnumText<E>::names;
        auto i = static_cast<size_t>(e);
        return i < std::size(names) ? names[i] : std::to_string(i);
    }
    Ref<Transform> homeParent_;  ///< where this object was when it was first lifted
    void LogEnumFailure(const char* typeName, const char* message) const;
    void OnStart() override;
};

template <>
struct EnumText<DropDownItem::DropDownDirction> {
    static constexpr const char* names[] = {"Up", "Down", "Left", "Right"};
};

}  // namespace ct
