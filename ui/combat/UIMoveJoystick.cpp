/*
 * Turns pointer events into a direction and moves the base and cap to match. A press or drag
 * position is converted into this component's own rectangle space, and UpdateAxis then measures it
 * from wherever the base stands at that moment, so a press has to move the base before it computes
 * the direction. Release returns the base to the position that Start recorded.
 */
#include "ui/combat/UIMoveJoystick.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "foundation/GameSettings.h"

#include <algorithm>

namespace {

// Where a rectangle's pivot lies on its canvas: the origin of its local space there.
engine::Vector2 PivotOnCanvas(const engine::ui::RectTransform& rect) {
    // Position plus size scaled by the pivot: a 200 by 100 rectangle at (300, 40) with pivot (0.5,
    // 0.5) gives (400, 90).
    const engine::Rect onCanvas = rect.GetCanvasRect();
    return onCanvas.Position() + engine::Vector2::Scale(onCanvas.Size(), rect.GetPivot());
}

} // namespace

UIMoveJoystick::~UIMoveJoystick() = default;

void UIMoveJoystick::Start() {
    if (中心) {
        const engine::Vector2 centre = 中心->GetAnchoredPosition();
        初始中心位置 = {centre.x, centre.y, 0.0f};
    }
    if (!摄像机) {
        if (const auto own = GetComponent<engine::ui::RectTransform>()) {
            const engine::ui::Canvas* canvas = own->GetCanvas();
            // Only a canvas in Camera mode lends its camera; otherwise the handle stays null and
            // the conversions below receive a null camera.
            if (canvas != nullptr && canvas->GetRenderMode() == engine::ui::RenderMode::Camera &&
                canvas->GetWorldCamera()) {
                摄像机 = canvas->GetWorldCamera();
            }
        }
    }
}

void UIMoveJoystick::OnPointerDown(const engine::ui::PointerEventData& event) {
    const std::optional<engine::Vector2> base = ClampedToRange(event.position);
    if (!base) {
        return;
    }
    if (!GameSettings::GetFixedJoystick() && 中心) {
        中心->SetAnchoredPosition(*base);
    }
    // The direction uses the unclamped touch, so a press outside the range area already points
    // from the clamped base towards the finger.
    if (const std::optional<engine::Vector2> touch = ToLocal(event.position)) {
        UpdateAxis(*touch);
    }
}

void UIMoveJoystick::OnDrag(const engine::ui::PointerEventData& event) {
    if (const std::optional<engine::Vector2> touch = ToLocal(event.position)) {
        UpdateAxis(*touch);
    }
}

void UIMoveJoystick::OnPointerUp(const engine::ui::PointerEventData&) {
    方向 = engine::Vector2::Zero();
    if (中心) {
        中心->SetAnchoredPosition({初始中心位置.x, 初始中心位置.y});
    }
    if (摇杆帽) {
        摇杆帽->SetAnchoredPosition(engine::Vector2::Zero());
    }
}

void UIMoveJoystick::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(中心);
    visit(摇杆帽);
    visit(摇杆移动范围);
    visit(摄像机);
}

std::optional<engine::Vector2> UIMoveJoystick::ToLocal(engine::Vector2 screen) const {
    const auto own = GetComponent<engine::ui::RectTransform>();
    engine::Vector2 local;
    if (!own || !own->ScreenPointToLocalPoint(screen, 摄像机.Get(), local)) {
        return std::nullopt;
    }
    return local;
}

std::optional<engine::Vector2> UIMoveJoystick::ClampedToRange(engine::Vector2 screen) const {
    const auto own = GetComponent<engine::ui::RectTransform>();
    if (!own || !摇杆移动范围) {
        return ToLocal(screen);
    }
    engine::Vector2 inRange;
    engine::Vector2 unused;
    // The second conversion matters only for its success: a point this rectangle cannot convert is
    // refused as well.
    if (!摇杆移动范围->ScreenPointToLocalPoint(screen, 摄像机.Get(), inRange) ||
        !own->ScreenPointToLocalPoint(screen, 摄像机.Get(), unused)) {
        return std::nullopt;
    }
    const engine::Vector2 size = 摇杆移动范围->GetCanvasRect().Size();
    const engine::Vector2 pivot = 摇杆移动范围->GetPivot();
    // Local coordinates start at the pivot, so the limits depend on it: width 200 with pivot 0.25
    // allows x from -50 to 150.
    inRange.x = std::clamp(inRange.x, -size.x * pivot.x, size.x * (1.0f - pivot.x));
    inRange.y = std::clamp(inRange.y, -size.y * pivot.y, size.y * (1.0f - pivot.y));
    // Going through the canvas swaps one origin for the other: x = 50 from a pivot at 300 becomes
    // -150 from a pivot at 500.
    return inRange + PivotOnCanvas(*摇杆移动范围) - PivotOnCanvas(*own);
}

void UIMoveJoystick::UpdateAxis(engine::Vector2 local) {
    const engine::Vector2 centre = 中心 ? 中心->GetAnchoredPosition() : engine::Vector2::Zero();
    const engine::Vector2 d = local - centre;
    const float length = d.Magnitude();
    // A touch exactly on the centre would divide by zero, so it counts as no direction. An offset
    // of (3, 4) gives (0.6, 0.8), and with a 移动范围 of 3 the cap stops at (1.8, 2.4).
    方向 = length > 0.0f ? d / length : engine::Vector2::Zero();
    if (摇杆帽) {
        摇杆帽->SetAnchoredPosition(方向 * std::min(length, 移动范围));
    }
}
