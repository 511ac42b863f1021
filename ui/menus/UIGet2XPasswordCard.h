#pragma once

// UIGet2XPasswordCard: the pop-up of the scene "Main" for double password cards received: "×k" and the
// number held, which counts up from what was held before to what is held now, 0.3 s after the pop-up
// fades in, over 0.5 s.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"

class UIGet2XPasswordCard final : public engine::Component {
public:
    static constexpr float kFadeTime = 0.1f;
    static constexpr float kCountDelay = 0.3f;
    static constexpr float kCountTime = 0.5f;

    static engine::Handle<UIGet2XPasswordCard> instance();
    static void Show(int addPDNum);
    static void Hide();

    void ShowThis(int addPDNum);
    void HideThis();

    engine::Handle<engine::GameObject> 界面;
    engine::Handle<engine::ui::Text> 翻倍密码卡数量;
    engine::Handle<engine::ui::Text> 剩余翻倍密码卡数量;

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine CountUp(int from, int to);
};
