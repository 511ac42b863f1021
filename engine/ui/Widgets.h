#pragma once

// The interactive widgets: Button, Slider, InputField and ScrollView. Each works through the pointer
// events of its own object (engine/ui/PointerEvents.h); ScrollView's drag and scroll entries are public
// so that a component over it (a list item that also takes clicks) can forward what it receives.

#include "engine/Component.h"
#include "engine/Console.h"
#include "engine/Handle.h"
#include "engine/Vector2.h"
#include "engine/ui/PointerEvents.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace engine::ui {

class RectTransform;
class Text;

// Callbacks in the order they were added; one that throws is logged and the rest still run.
template <class... Args>
class UiEvent {
public:
    void AddListener(std::function<void(Args...)> listener) { mListeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { mListeners.clear(); }
    void Invoke(Args... args) const;

private:
    std::vector<std::function<void(Args...)>> mListeners;
};

template <class... Args>
void UiEvent<Args...>::Invoke(Args... args) const {
    const auto listeners = mListeners; // a listener may add or remove others
    for (const auto& listener : listeners) {
        try {
            listener(args...);
        } catch (const std::exception& error) {
            Console::Error(std::string("interface event listener failed: ") + error.what());
        }
    }
}

class Button final : public Component, public PointerClickHandler {
public:
    UiEvent<> onClick;
    bool IsInteractable() const { return mInteractable; }
    void SetInteractable(bool interactable) { mInteractable = interactable; }

    void OnPointerClick(const PointerEventData& event) override;

private:
    bool mInteractable = true;
};

// The value runs from 0 to 1 left to right; the fill's right anchor and the handle's anchors follow it.
class Slider final : public Component, public PointerDownHandler, public DragHandler {
public:
    UiEvent<float> onValueChanged;

    float GetValue() const { return mValue; }
    // Clamped to 0 to 1; tells the listeners when it changed.
    void SetValue(float value);
    const Handle<RectTransform>& GetFillRect() const { return mFill; }
    void SetFillRect(Handle<RectTransform> fill) { mFill = std::move(fill); }
    const Handle<RectTransform>& GetHandleRect() const { return mHandle; }
    void SetHandleRect(Handle<RectTransform> handle) { mHandle = std::move(handle); }
    bool IsInteractable() const { return mInteractable; }
    void SetInteractable(bool interactable) { mInteractable = interactable; }

    void OnPointerDown(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;

protected:
    void VisitReferences(ReferenceVisitor& visit) override;

private:
    void SetFromPointer(Vector2 screen);
    void Apply();

    float mValue = 0.0f;
    bool mInteractable = true;
    Handle<RectTransform> mFill;
    Handle<RectTransform> mHandle;
};

enum class ContentType { Standard, Password };

// Text entry: a click selects it; typed text (any script, through the window's text input) goes in up
// to the length limit, Backspace takes the last character off, Return or a press elsewhere ends the
// edit. The text widget shows the text (as '*' per character for a password); the placeholder shows
// while the text is empty.
class InputField final : public Component, public PointerClickHandler, public DeselectHandler {
public:
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& GetText() const { return mText; }
    // Cut to the length limit; tells the change listeners when it changed.
    void SetText(std::string text);
    ContentType GetContentType() const { return mContentType; }
    void SetContentType(ContentType type) { mContentType = type; }
    // In characters (code points); 0 is no limit.
    std::size_t GetCharacterLimit() const { return mLimit; }
    void SetCharacterLimit(std::size_t limit);
    void SetTextComponent(Handle<Text> text) { mTextComponent = std::move(text); }
    void SetPlaceholder(Handle<Text> placeholder) { mPlaceholder = std::move(placeholder); }
    bool IsInteractable() const { return mInteractable; }
    void SetInteractable(bool interactable) { mInteractable = interactable; }
    bool IsFocused() const;
    // Selects it, as a click would.
    void ActivateInputField();

    // What the text widget shows now.
    std::string GetDisplayText() const;

    void OnPointerClick(const PointerEventData& event) override;
    void OnDeselect() override;

protected:
    void Update() override;
    void LateUpdate() override { Refresh(); }
    void VisitReferences(ReferenceVisitor& visit) override;

private:
    void Refresh();

    std::string mText;
    ContentType mContentType = ContentType::Standard;
    std::size_t mLimit = 0;
    bool mInteractable = true;
    Handle<Text> mTextComponent;
    Handle<Text> mPlaceholder;
};

enum class MovementType { Unrestricted, Elastic, Clamped };

// A viewport over a larger content: dragging or the wheel moves the content; it keeps the content over
// the viewport (at once when clamped, springing back when elastic), and after a release it glides on
// and slows down when inertia is on; a press stops the glide.
class ScrollView final : public Component,
                         public InitializePotentialDragHandler,
                         public BeginDragHandler,
                         public DragHandler,
                         public EndDragHandler,
                         public ScrollHandler {
public:
    void SetContent(Handle<RectTransform> content) { mContent = std::move(content); }
    // The area the content shows through; the view's own rectangle when none is set.
    void SetViewport(Handle<RectTransform> viewport) { mViewport = std::move(viewport); }
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 20.0f;

    Vector2 GetVelocity() const { return mVelocity; }
    // 0 at the top (or left) of the content and 1 at the bottom (or right).
    Vector2 GetNormalizedPosition() const;

    // A press stops the glide.
    void OnInitializePotentialDrag(const PointerEventData& event) override;
    void OnBeginDrag(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnEndDrag(const PointerEventData& event) override;
    void OnScroll(const PointerEventData& event) override;

protected:
    void LateUpdate() override;
    void VisitReferences(ReferenceVisitor& visit) override;

private:
    // How far the content must move (canvas units) to be back within bounds for a move of `delta`.
    Vector2 Overshoot(Vector2 delta) const;
    float Scale() const;
    RectTransform* View() const;
    void MoveBy(Vector2 delta);

    Handle<RectTransform> mContent;
    Handle<RectTransform> mViewport;
    Vector2 mVelocity;
    Vector2 mLastPosition;
    bool mDragging = false;
};

} // namespace engine::ui
