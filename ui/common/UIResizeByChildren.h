#pragma once

// UIResizeByChildrenWidth and UIResizeByChildrenHeight: size a background to one followed child plus a
// margin, never below a minimum, when activated, after every frame's updates and on demand (Calc). The
// child's size is its rectangle's when it is an image and its preferred size otherwise (0 without a
// child); the other axis is left as it is.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/RectTransform.h"

class UIResizeByChildrenWidth final : public engine::Component {
public:
    float 最小值 = 0.0f;
    float 差距 = 0.0f;
    engine::Handle<engine::ui::RectTransform> 跟随的子;

    void Calc();

protected:
    void OnEnable() override { Calc(); }
    void LateUpdate() override { Calc(); }
    void VisitReferences(engine::ReferenceVisitor& visit) override { visit(跟随的子); }
};

class UIResizeByChildrenHeight final : public engine::Component {
public:
    float 最小值 = 0.0f;
    float 差距 = 0.0f;
    engine::Handle<engine::ui::RectTransform> 跟随的子;

    void Calc();

protected:
    void OnEnable() override { Calc(); }
    void LateUpdate() override { Calc(); }
    void VisitReferences(engine::ReferenceVisitor& visit) override { visit(跟随的子); }
};
