/*
 * Runs a drop-down list: it builds entries from a template, lays them out in one of four
 * directions and folds the list with tweens. Init fills, sizes and folds the list and sets the
 * value. A click flips an entry's toggle, whose event reaches OnElementToggle; this clears the
 * other entries and hands the text to SetValue, which checks it, tells the listeners and refreshes
 * label and marks. Unfolding lifts the menu to the root canvas and folding brings it back. The
 * drop-down changes entries through the silent setter, so its own updates do not return as clicks.
 */
#include "ui/drop_down_item.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/text.h"
#include "platform/core/time.h"
#include "platform/scene/prefab.h"
#include "platform/tween/transform_tweens.h"
#include "platform/tween/tweens.h"

namespace ct {

CT_COMPONENT(DropDownItemElement);
CT_COMPONENT(DropDownItem);

// ---- DropDownItemElement ----------------------------------------------------------------------------

void DropDownItemElement::SetText(const std::string& value) {
    if (elementText) elementText->text = value;
    // The object takes the text as its name even when there is no label.
    gameObject().SetName(value);
}

RectTransform& DropDownItemElement::elementRect() {
    // The object must have a RectTransform: on any other transform the cast gives null, which the
    // next line would dereference.
    if (!_elementRect) _elementRect = Ref<RectTransform>(dynamic_cast<RectTransform*>(&transform()));
    return *_elementRect;
}

vec2 DropDownItemElement::size() { return elementRect().rect().size(); }

void DropDownItemElement::SetIsOn(bool flag) {
    // Setting the same state again raises no event, whereas Toggle always flips and raises one.
    if (flag == _isOn) return;
    _isOn = flag;
    ToggleEvent();
}

void DropDownItemElement::ToggleEvent() {
    // Listeners run before the check mark is drawn. A listener may change _isOn through
    // SetToggleWithoutEvent, and the mark then shows the final state.
    toggleEvent.Invoke();
    UpdateState();
}

void DropDownItemElement::UpdateState() {
    if (checkImage) checkImage->gameObject().SetActive(_isOn);
}

void DropDownItemElement::Toggle() {
    _isOn = !_isOn;
    ToggleEvent();
}

void DropDownItemElement::SetToggleWithoutEvent(bool targetFlag) {
    _isOn = targetFlag;
    UpdateState();
}

void DropDownItemElement::Describe(Type<DropDownItemElement>& type) {
    // The lambdas choose between the overloads of Toggle by their arguments.
    type.Field("checkImage", &DropDownItemElement::checkImage)
        .Field("elementText", &DropDownItemElement::elementText)
        .Field("_elementRect", &DropDownItemElement::_elementRect)
        .Field("toggleEvent", &DropDownItemElement::toggleEvent)
        .Field("_isOn", &DropDownItemElement::_isOn)
        .Property("text", &DropDownItemElement::text, &DropDownItemElement::SetText)
        .Method("Toggle", [](DropDownItemElement& e) { e.Toggle(); })
        .Method("SetToggle", [](DropDownItemElement& e, bool flag) { e.Toggle(flag); })
        .Method("SetToggleWithoutEvent", &DropDownItemElement::SetToggleWithoutEvent);
}

// ---- DropDownItem -----------------------------------------------------------------------------------

namespace {

using Dir = DropDownItem::DropDownDirction;

bool Vertical(Dir d) { return d == Dir::Up || d == Dir::Down; }

std::string Demangled(const char* name) {
    int status = 0;
    // The demangler allocates its result with malloc, so the pointer is released with std::free.
    // If demangling fails, the raw name is returned.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

}  // namespace

void DropDownItem::SetValue(const std::string& value) {
    // A value outside the list is replaced by emptyValue before the comparison, so listeners hear
    // only of values that really change.
    std::string checked = CheckTargetSelect(value);
    if (checked == _value) return;
    _value = checked;
    // Listeners see the new value before the label changes.
    ValueChangeEvent.Invoke(this);
    UpdateSelectText();
}

std::string DropDownItem::CheckTargetSelect(const std::string& value) const {
    if (std::ranges::find(itemList, value) != itemList.end()) return value;
    Log::Error(gameObject().name() + " didn't have a selection of Value(" + value + ")");
    return emptyValue;
}

void DropDownItem::Init(const std::vector<std::string>& targetList) {
    // The current value survives if the new list still has it, otherwise the first entry takes
    // over. An empty list leaves _value as it is, and the overload below then replaces it with
    // emptyValue.
    if (std::ranges::find(targetList, _value) == targetList.end() && !targetList.empty())
        _value = targetList.front();
    // A copy is passed because the other overload writes _value while still using selectItem,
    // which would otherwise refer to that same string.
    Init(targetList, std::string(_value));
}

void DropDownItem::Init(const std::vector<std::string>& targetList, const std::string& selectItem) {
    itemList = targetList;
    if (itemPrefab) itemPrefab->gameObject().SetActive(false);

    // The axis across the list's direction: a list that opens up or down takes its width from the
    // selected box. With a box of 120x40 and direction Down, crossSize is 120.
    const auto axis = Vertical(direction) ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical;
    float crossSize = 0;
    if (alignElementWithContent && selectValue) {
        vec2 s = selectValue->size();
        crossSize = Vertical(direction) ? s.x : s.y;
        if (itemButtonRoot) itemButtonRoot->SetSizeWithCurrentAnchors(axis, crossSize);
        if (itemPrefab) itemPrefab->elementRect().SetSizeWithCurrentAnchors(axis, crossSize);
    }

    // Entries destroyed from outside are dropped whatever the count, so every slot below is live.
    std::erase_if(itemButtons, [](const Ref<DropDownItemElement>& e) { return !e; });
    // Entries are reused. Going from five strings to three destroys the last two and only relabels
    // the rest, which keep the listener they were given when created.
    while (itemButtons.size() > itemList.size()) {
        Object::Destroy(&itemButtons.back()->gameObject());
        itemButtons.pop_back();
    }

    for (size_t i = 0; i < itemList.size(); ++i) {
        if (i >= itemButtons.size()) {
            // Without a template no entries can be added, so the strings beyond the existing ones
            // get no entry.
            if (!itemPrefab) break;
            GameObject& copy = Instantiate(itemPrefab->gameObject(), itemButtonRoot.get());
            auto* element = copy.GetComponent<DropDownItemElement>();
            // The copy starts unchecked; no event is wanted here, as UpdateSelectText sets the
            // marks at the end.
            element->SetToggleWithoutEvent(false);
            copy.transform().SetLocalScale(itemPrefab->transform().localScale());
            // A click on an entry reaches the drop-down through the entry's own toggle event.
            Ref<DropDownItemElement> ref(element);
            // Both references are tested when the event fires, so a click does nothing once either
            // object is gone.
            Ref<DropDownItem> self(this);
            element->toggleEvent.AddListener([self, ref] {
                if (self && ref) self->OnElementToggle(ref.get());
            });
            itemButtons.emplace_back(element);
        }
        DropDownItemElement& entry = *itemButtons[i];
        entry.SetText(itemList[i]);
        if (alignElementWithContent && selectValue)
            entry.elementRect().SetSizeWithCurrentAnchors(axis, crossSize);
    }

    // Must come before the scale is set below, because it chooses foldScale from the direction. It
    // also positions the entries and switches them on.
    UpdateSizeInfo(direction);

    if (itemButtonRoot) {
        // A fold tween still running would overwrite the scale set on the next line.
        Tweens::KillTarget(*itemButtonRoot);
        itemButtonRoot->SetLocalScale(foldFlag ? foldScale : unfoldScale);
    }

    // Stored first so that a valid selection raises no event: with the list A, B and selectItem B,
    // SetValue finds nothing changed. With C it logs an error, stores emptyValue and tells the
    // listeners.
    _value = selectItem;
    SetValue(selectItem);
    // Needed because SetValue returns early when the value is unchanged, while the entries may be
    // new or relabelled.
    UpdateSelectText();
    ToggleFold(true);
}

void DropDownItem::Init(const std::vector<std::string>& targetList, const std::string& selectItem,
                        const std::vector<DropDownItem*>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) {
            // A null element is logged with its index and the time, and the remaining drop-downs
            // are still set up.
            Log::Error("Init items Null Element Item At Index " + std::to_string(i) + " -> " +
                       ToText(static_cast<float>(Time::UnscaledNow())));
            continue;
        }
        items[i]->Init(targetList, selectItem);
    }
}

void DropDownItem::AddListener(const ItemValueChangeEvent::Listener& call,
                               const std::vector<DropDownItem*>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) {
            Log::Error("AddListener items Null Element Item At Index " + std::to_string(i) + " -> " +
                       ToText(static_cast<float>(Time::UnscaledNow())));
            continue;
        }
        items[i]->ValueChangeEvent.AddListener(call);
    }
}

void DropDownItem::LogEnumFailure(const char* typeName, const char* message) const {
    // The type name arrives in mangled form and is made readable for the message.
    Log::Error(gameObject().name() + ": Parse Value(" + _value + ") to  EnumType(" + Demangled(typeName) +
               ") Exception :" + message);
}

void DropDownItem::ToggleFold(bool flag) {
    // A true flag means folded, so the menu goes to the top exactly when the list opens.
    SetSortOrder(!flag);
    foldFlag = flag;

    if (itemButtonRoot) {
        RectTransform& root = *itemButtonRoot;
        Tweens::KillTarget(root);
        vec3 target = flag ? foldScale : unfoldScale;
        // The time depends on the distance left, so reversing halfway does not slow down. With
        // scales of (1,0,1) and (1,1,1), a root at height 0.5 needs half of foldTweenTime, and one
        // already at its target needs none.
        TweenScale(root, target, foldTweenTime * glm::length(root.localScale() - target));
        if (auto* group = root.GetComponent<CanvasGroup>()) {
            Tweens::KillTarget(*group);
            float alpha = flag ? 0.f : 1.f;
            TweenField(*group, &CanvasGroup::alpha, alpha, foldTweenTime * std::abs(group->alpha - alpha));
        }
    }

    if (foldArrowFlag) {
        RectTransform& arrow = *foldArrowFlag;
        Tweens::KillTarget(arrow);
        vec3 target = flag ? foldArrowRotation : unfoldArrowRotation;
        float span = glm::length(foldArrowRotation - unfoldArrowRotation);
        float duration =
            span > 0 ? foldTweenTime * glm::length(arrow.localEulerAngles() - target) / span : 0.f;
        TweenRotate(arrow, target, duration, RotateMode::Shortest);
    }
}

void DropDownItem::OnElementToggle(DropDownItemElement* clickItem) {
    // The other entries are switched off silently, as raising their events would lead straight
    // back here. An index of -1 means that the clicked entry is not in the list, and the value
    // then becomes emptyValue.
    int index = -1;
    for (size_t i = 0; i < itemButtons.size(); ++i) {
        DropDownItemElement* entry = itemButtons[i].get();
        if (!entry) continue;
        if (entry == clickItem)
            index = static_cast<int>(i);
        else
            entry->SetToggleWithoutEvent(false);
    }
    SetValue(index >= 0 && index < static_cast<int>(itemList.size()) ? itemList[size_t(index)] : emptyValue);
}

void DropDownItem::UpdateSizeInfo(DropDownDirction targetDirection) {
    direction = targetDirection;
    // Missing parts count as size zero, so the layout still works without a selected box or a
    // template.
    vec2 s = selectValue ? selectValue->size() : vec2(0);
    vec2 e = itemPrefab ? itemPrefab->size() : vec2(0);
    auto n = static_cast<float>(itemButtons.size());
    vec3 anchor{0.5f};
    float listSize = 0;
    // Each case puts the list beside the selected box and folds it along its own axis. With Down,
    // a box height of 40 and three entries of 30, the list is 130 high and the entries sit at -40,
    // -70 and -100. The anchor is the edge the list grows from, so folding shrinks towards the
    // selected box.
    switch (direction) {
        case Dir::Up:
            offset = {0, s.y, 0}, interval = {0, e.y, 0}, foldScale = {1, 0, 1};
            listSize = std::abs(s.y + e.y * n), anchor = {0.5f, 0, 0};
            break;
        case Dir::Down:
            offset = {0, -s.y, 0}, interval = {0, -e.y, 0}, foldScale = {1, 0, 1};
            listSize = std::abs(-s.y - e.y * n), anchor = {0.5f, 1, 0};
            break;
        case Dir::Left:
            offset = {-s.x, 0, 0}, interval = {-e.x, 0, 0}, foldScale = {0, 1, 1};
            listSize = std::abs(-s.x - e.x * n), anchor = {1, 0.5f, 0};
            break;
        case Dir::Right:
            offset = {s.x, 0, 0}, interval = {e.x, 0, 0}, foldScale = {0, 1, 1};
            listSize = std::abs(s.x + e.x * n), anchor = {0, 0.5f, 0};
            break;
    }
    auto axis = Vertical(direction) ? RectTransform::Axis::Vertical : RectTransform::Axis::Horizontal;
    if (itemButtonRoot) {
        SetAnchorAndPivot(*itemButtonRoot, anchor);
        itemButtonRoot->SetSizeWithCurrentAnchors(axis, listSize);
        itemButtonRoot->SetAnchoredPosition3D(vec3(0));
    }
    if (itemPrefab) {
        SetAnchorAndPivot(itemPrefab->elementRect(), anchor);
        itemPrefab->elementRect().SetAnchoredPosition3D(vec3(0));
    }
    for (size_t i = 0; i < itemButtons.size(); ++i) {
        if (!itemButtons[i]) continue;
        RectTransform& rt = itemButtons[i]->elementRect();
        SetAnchorAndPivot(rt, anchor);
        rt.SetAnchoredPosition3D(offset + interval * static_cast<float>(i));
        // Entries are copied from a template that Init switches off, so they are switched on here.
        rt.gameObject().SetActive(true);
    }
}

void DropDownItem::SetSortOrder(bool topFlag) {
    Transform& self = transform();
    // The home place is recorded once, before anything moves; -1 means not yet recorded. A later
    // call must not record it again, because the menu may already sit under the canvas.
    if (oldSiblingIndex == -1) {
        oldSiblingIndex = self.GetSiblingIndex();
        Transform* parent = self.parent();
        oldParent = Ref<Transform>(menuBgMask && parent == menuBgMask.get() ? parent : &self);
        homeParent_ = Ref<Transform>(parent);
    }
    if (menuBgMask) menuBgMask->gameObject().SetActive(topFlag);
    Transform& menu = menuRoot();
    Canvas* canvas = rootCanvas();
    if (topFlag) {
        if (canvas) {
            // The mask is made the last sibling first and the menu after it, so the menu follows
            // the mask in the order and is not covered by it.
            if (menuBgMask) {
                menuBgMask->SetParent(&canvas->transform(), true);
                menuBgMask->SetAsLastSibling();
            }
            // A menu root that is the canvas itself stays where it is, since a transform cannot be
            // its own parent.
            if (&menu != &canvas->transform()) {
                menu.SetParent(&canvas->transform(), true);
                menu.SetAsLastSibling();
            }
        }
    } else {
        if (menuBgMask) {
            menuBgMask->SetParent(&self, true);
            menuBgMask->SetAsFirstSibling();
        }
        // A part of this object goes back under oldParent; this object itself can't be its own
        // parent, so it goes back under the parent it was lifted from.
        Transform* home = &menu == &self ? homeParent_.get() : oldParent.get();
        // Only a menu that was really moved gets its parent and index back, so folding an already
        // folded list leaves the sibling order alone.
        if (home && menu.parent() != home) {
            menu.SetParent(home, true);
            menu.SetSiblingIndex(oldSiblingIndex);
        }
    }
    // The mask has just changed parent, so its anchors and offsets are set again to stretch it
    // over the whole of the new one.
    if (menuBgMask) {
        RectTransform& mask = *menuBgMask;
        mask.SetAnchorMin({0, 0});
        mask.SetAnchorMax({1, 1});
        mask.SetAnchoredPosition({0, 0});
        mask.SetOffsetMin({0, 0});
        mask.SetOffsetMax({0, 0});
    }
}

void DropDownItem::SetAnchorAndPivot(RectTransform& targetRectTransform, vec3 targetVector) {
    // Anchors and pivot share one point, so a position of zero places the rectangle's pivot
    // exactly on that point of its parent. The z part is ignored.
    vec2 v(targetVector.x, targetVector.y);
    targetRectTransform.SetAnchorMin(v);
    targetRectTransform.SetAnchorMax(v);
    targetRectTransform.SetPivot(v);
}

void DropDownItem::UpdateSelectText() {
    // Marks are matched by text, so entries with equal text are all checked, and emptyValue checks
    // none unless an entry has that text.
    if (selectValue) selectValue->SetText(_value);
    for (auto& entry : itemButtons)
        if (entry) entry->SetToggleWithoutEvent(entry->text() == _value);
}

Transform& DropDownItem::menuRoot() {
    // With no menu root assigned, the drop-down's own transform is the part that gets lifted.
    if (!_menuRoot) _menuRoot = Ref<Transform>(&transform());
    return *_menuRoot;
}

Canvas* DropDownItem::rootCanvas() {
    // The canvas found is kept for later calls. If none was found, the search runs again next
    // time, and SetSortOrder moves nothing while opening.
    if (_rootCanvas) return _rootCanvas.get();
    GameObject& root = transform().root().gameObject();
    Canvas* canvas = root.GetComponent<Canvas>();
    if (!canvas) canvas = root.GetComponentInChildren<Canvas>(true);
    _rootCanvas = Ref<Canvas>(canvas);
    return canvas;
}

void DropDownItem::OnStart() {
    if (!AutoInit) return;
    Ref<DropDownItem> self(this);
    // The drop-down may be destroyed during the delay, so the reference is tested before Init
    // runs.
    Tweens::DelayedCall(autoInitDelayTime, [self] {
        if (self) self->Init();
    }).SetTarget(*this);
}

void DropDownItem::Describe(Type<DropDownItem>& type) {
    type.Field("alignElementWithContent", &DropDownItem::alignElementWithContent)
        .Field("AutoInit", &DropDownItem::AutoInit)
        .Field("autoInitDelayTime", &DropDownItem::autoInitDelayTime)
        .Field("foldFlag", &DropDownItem::foldFlag)
        .Field("foldScale", &DropDownItem::foldScale)
        .Field("unfoldScale", &DropDownItem::unfoldScale)
        .Field("direction", &DropDownItem::direction)
        .Field("foldArrowRotation", &DropDownItem::foldArrowRotation)
        .Field("unfoldArrowRotation", &DropDownItem::unfoldArrowRotation)
        .Field("foldArrowFlag", &DropDownItem::foldArrowFlag)
        .Field("selectValue", &DropDownItem::selectValue)
        .Field("itemPrefab", &DropDownItem::itemPrefab)
        .Field("itemButtonRoot", &DropDownItem::itemButtonRoot)
        .Field("menuBgMask", &DropDownItem::menuBgMask)
        .Field("_menuRoot", &DropDownItem::_menuRoot)
        .Field("offset", &DropDownItem::offset)
        .Field("interval", &DropDownItem::interval)
        .Field("itemList", &DropDownItem::itemList)
        .Field("itemButtons", &DropDownItem::itemButtons)
        .Field("ValueChangeEvent", &DropDownItem::ValueChangeEvent)
        .Field("_rootCanvas", &DropDownItem::_rootCanvas)
        .Field("oldSiblingIndex", &DropDownItem::oldSiblingIndex)
        .Field("oldParent", &DropDownItem::oldParent)
        .Field("_value", &DropDownItem::_value)
        .Method("Init", [](DropDownItem& d) { d.Init(); })
        .Method("ToggleFold", [](DropDownItem& d) { d.ToggleFold(); })
        .Method("Fold", [](DropDownItem& d, bool flag) { d.ToggleFold(flag); })
        .Method("UpdateSizeInfo", [](DropDownItem& d) { d.UpdateSizeInfo(); })
        .Method("UpdateSelectText", &DropDownItem::UpdateSelectText);
}

}  // namespace ct
