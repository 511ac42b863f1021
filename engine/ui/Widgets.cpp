#include "engine/ui/Widgets.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ReferenceVisitor.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

// Code points of UTF-8 text, for the length limit and masking.
std::size_t CountCodePoints(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

// The first `limit` code points of `text`.
std::string CutToCodePoints(std::string_view text, std::size_t limit) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == limit) {
                return std::string(text.substr(0, i));
            }
            ++count;
        }
    }
    return std::string(text);
}

void DropLastCodePoint(std::string& text) {
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((c & 0xC0) != 0x80) {
            return;
        }
    }
}

} // namespace

void Button::OnPointerClick(const PointerEventData& event) {
    static_cast<void>(event);
    if (mInteractable) {
        onClick.Invoke();
    }
}

void Slider::SetValue(float value) {
    const float clamped = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    const bool changed = clamped != mValue;
    mValue = clamped;
    Apply();
    if (changed) {
        onValueChanged.Invoke(mValue);
    }
}

void Slider::Apply() {
    if (mFill) {
        mFill->SetAnchorMin({0.0f, mFill->GetAnchorMin().y});
        mFill->SetAnchorMax({mValue, mFill->GetAnchorMax().y});
    }
    if (mHandle) {
        mHandle->SetAnchorMin({mValue, mHandle->GetAnchorMin().y});
        mHandle->SetAnchorMax({mValue, mHandle->GetAnchorMax().y});
    }
}

void Slider::SetFromPointer(Vector2 screen) {
    const auto rect = GetComponent<RectTransform>();
    if (!mInteractable || !rect) {
        return;
    }
    // Along the slider's own axis, so a scaled or turned slider follows the pointer where it is drawn.
    Vector2 local;
    const Rect area = rect->GetRect();
    if (area.width > 0.0f && rect->ScreenPointToLocalPoint(screen, nullptr, local)) {
        SetValue((local.x - area.x) / area.width);
    }
}

void Slider::OnPointerDown(const PointerEventData& event) {
    SetFromPointer(event.position);
}

void Slider::OnDrag(const PointerEventData& event) {
    SetFromPointer(event.position);
}

void Slider::VisitReferences(ReferenceVisitor& visit) {
    visit(mFill);
    visit(mHandle);
}

void InputField::SetText(std::string text) {
    if (mLimit > 0) {
        text = CutToCodePoints(text, mLimit);
    }
    if (text == mText) {
        return;
    }
    mText = std::move(text);
    Refresh();
    onValueChanged.Invoke(mText);
}

void InputField::SetCharacterLimit(std::size_t limit) {
    mLimit = limit;
    if (mLimit > 0 && CountCodePoints(mText) > mLimit) {
        SetText(mText);
    }
}

bool InputField::IsFocused() const {
    Engine* engine = Engine::TryCurrent();
    return engine != nullptr && EventSystem::Of(engine->GetWorld()).GetSelected().Get() == this;
}

void InputField::ActivateInputField() {
    if (mInteractable && IsActiveAndEnabled()) {
        Handle<Component> self = GetComponent<InputField>();
        EventSystem::Current().SetSelected(self);
    }
}

void InputField::OnPointerClick(const PointerEventData& event) {
    static_cast<void>(event);
    ActivateInputField();
}

void InputField::OnDeselect() {
    onEndEdit.Invoke(mText);
}

std::string InputField::GetDisplayText() const {
    if (mContentType == ContentType::Password) {
        return std::string(CountCodePoints(mText), '*');
    }
    return mText;
}

void InputField::Update() {
    if (!IsFocused()) {
        return;
    }
    const Input& input = Engine::Current().GetInput();
    std::string edited = mText;
    if (input.GetKeyDown(KeyCode::Backspace)) {
        DropLastCodePoint(edited);
    }
    for (const char c : input.GetInputString()) {
        if (c != '\n' && c != '\r' && c != '\b') {
            edited.push_back(c);
        }
    }
    SetText(std::move(edited));
    if (input.GetKeyDown(KeyCode::Return)) {
        EventSystem::Current().SetSelected(nullptr);
    }
}

void InputField::Refresh() {
    if (mTextComponent) {
        mTextComponent->SetRichText(false);
        mTextComponent->SetText(GetDisplayText());
    }
    if (mPlaceholder) {
        mPlaceholder->SetEnabled(mText.empty());
    }
}

void InputField::VisitReferences(ReferenceVisitor& visit) {
    visit(mTextComponent);
    visit(mPlaceholder);
}

RectTransform* ScrollView::View() const {
    if (mViewport) {
        return mViewport.Get();
    }
    return GetComponent<RectTransform>().Get();
}

float ScrollView::Scale() const {
    const auto rect = GetComponent<RectTransform>();
    const Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    return canvas != nullptr ? canvas->GetScaleFactor() : 1.0f;
}

Vector2 ScrollView::Overshoot(Vector2 delta) const {
    const RectTransform* view = View();
    if (!mContent || view == nullptr) {
        return {};
    }
    const Rect v = view->GetCanvasRect();
    Rect c = mContent->GetCanvasRect();
    c.x += delta.x;
    c.y += delta.y;
    Vector2 offset;
    // A content smaller than the view keeps to its upper-left corner.
    const auto axis = [](float viewMin, float viewMax, float contentMin, float contentMax, bool alignMin) {
        const float overflow = (contentMax - contentMin) - (viewMax - viewMin);
        if (overflow <= 0.0f) {
            return alignMin ? viewMin - contentMin : viewMax - contentMax;
        }
        if (contentMin > viewMin) {
            return viewMin - contentMin;
        }
        if (contentMax < viewMax) {
            return viewMax - contentMax;
        }
        return 0.0f;
    };
    if (horizontal) {
        offset.x = axis(v.XMin(), v.XMax(), c.XMin(), c.XMax(), true);
    }
    if (vertical) {
        offset.y = axis(v.YMin(), v.YMax(), c.YMin(), c.YMax(), false);
    }
    return offset;
}

void ScrollView::MoveBy(Vector2 delta) {
    if (!horizontal) {
        delta.x = 0.0f;
    }
    if (!vertical) {
        delta.y = 0.0f;
    }
    if (movementType == MovementType::Clamped) {
        delta += Overshoot(delta);
    }
    mContent->SetAnchoredPosition(mContent->GetAnchoredPosition() + delta);
}

void ScrollView::OnInitializePotentialDrag(const PointerEventData& event) {
    static_cast<void>(event);
    mVelocity = {};
}

void ScrollView::OnBeginDrag(const PointerEventData& event) {
    static_cast<void>(event);
    mDragging = true;
    mVelocity = {};
    if (mContent) {
        mLastPosition = mContent->GetAnchoredPosition();
    }
}

void ScrollView::OnDrag(const PointerEventData& event) {
    if (!mContent || !mDragging) {
        return;
    }
    Vector2 delta = event.delta / Scale();
    if (movementType == MovementType::Elastic) {
        // Resistance grows with the distance past the edge.
        const Vector2 over = Overshoot({});
        const RectTransform* view = View();
        const Vector2 size = view != nullptr ? view->GetSize() : Vector2{1.0f, 1.0f};
        if (over.x != 0.0f && size.x > 0.0f) {
            delta.x *= 1.0f / (1.0f + std::abs(over.x) * 3.0f / size.x);
        }
        if (over.y != 0.0f && size.y > 0.0f) {
            delta.y *= 1.0f / (1.0f + std::abs(over.y) * 3.0f / size.y);
        }
    }
    MoveBy(delta);
}

void ScrollView::OnEndDrag(const PointerEventData& event) {
    static_cast<void>(event);
    mDragging = false;
}

void ScrollView::OnScroll(const PointerEventData& event) {
    if (!mContent) {
        return;
    }
    Vector2 delta{-event.scrollDelta.x, -event.scrollDelta.y};
    if (vertical && !horizontal) {
        delta = {0.0f, delta.y};
    }
    const MovementType kept = movementType;
    // The wheel never pulls past the edges.
    if (movementType == MovementType::Elastic) {
        movementType = MovementType::Clamped;
    }
    MoveBy(delta * scrollSensitivity);
    movementType = kept;
    mVelocity = {};
}

void ScrollView::LateUpdate() {
    if (!mContent) {
        return;
    }
    const float dt = Engine::Current().GetTime().GetUnscaledDeltaTime();
    if (dt <= 0.0f) {
        return;
    }
    const Vector2 position = mContent->GetAnchoredPosition();
    if (mDragging) {
        // The velocity follows the recent drag.
        const Vector2 now = (position - mLastPosition) / dt;
        mVelocity = Vector2::Lerp(mVelocity, now, dt * 10.0f);
        mLastPosition = position;
        return;
    }
    const Vector2 over = Overshoot({});
    Vector2 move;
    for (int axis = 0; axis < 2; ++axis) {
        float& velocity = axis == 0 ? mVelocity.x : mVelocity.y;
        float& step = axis == 0 ? move.x : move.y;
        const float outside = axis == 0 ? over.x : over.y;
        if (movementType == MovementType::Elastic && outside != 0.0f) {
            // Springs back over about `elasticity` seconds.
            const float back = outside * std::min(1.0f, dt / std::max(elasticity, 1e-3f));
            step = back;
            velocity = 0.0f;
        } else if (inertia) {
            velocity *= std::pow(decelerationRate, dt);
            if (std::abs(velocity) < 1.0f) {
                velocity = 0.0f;
            }
            step = velocity * dt;
        } else {
            velocity = 0.0f;
        }
    }
    if (move.x != 0.0f || move.y != 0.0f) {
        MoveBy(move);
    }
    mLastPosition = mContent->GetAnchoredPosition();
}

Vector2 ScrollView::GetNormalizedPosition() const {
    const RectTransform* view = View();
    if (!mContent || view == nullptr) {
        return {};
    }
    const Rect v = view->GetCanvasRect();
    const Rect c = mContent->GetCanvasRect();
    const float rangeX = c.width - v.width;
    const float rangeY = c.height - v.height;
    return {rangeX > 0.0f ? std::clamp((v.XMin() - c.XMin()) / rangeX, 0.0f, 1.0f) : 0.0f,
            rangeY > 0.0f ? std::clamp((c.YMax() - v.YMax()) / rangeY, 0.0f, 1.0f) : 0.0f};
}

void ScrollView::VisitReferences(ReferenceVisitor& visit) {
    visit(mContent);
    visit(mViewport);
}

} // namespace engine::ui
