#pragma once

// The team match's clocks: UIGVGRemainTime shows the time left as "mm:ss" whenever no full-screen panel
// covers the match; UIGVGCountdown shows each of the last ten seconds as a big number that pops in from
// a larger scale while fading in. Whole seconds are the ceiling of the simulation's time left, and a
// text changes only when they go down. Without a team-match controller both only wait.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "math/Fix64.h"

#include <string>

namespace engine {
class GameObject;
} // namespace engine
namespace engine::ui {
class Text;
} // namespace engine::ui

class UIGVGRemainTime final : public engine::Component {
public:
    ~UIGVGRemainTime() override;

    engine::Handle<engine::GameObject> 界面;
    engine::Handle<engine::ui::Text> 剩余时间;

    // Whole seconds left: the ceiling of `remainTime`.
    static int WholeSeconds(Fix64 remainTime);
    // "mm:ss" for `seconds` left.
    static std::string ClockText(int seconds);

protected:
    void Start() override;
    void Update() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine Run();
};

class UIGVGCountdown final : public engine::Component {
public:
    static constexpr int kFromSeconds = 10;

    ~UIGVGCountdown() override;

    engine::Handle<engine::ui::Text> 倒计时;
    float 放大倍数 = 2.0f;
    float 时间 = 0.3f;
    engine::Ease 插值 = engine::Ease::OutBack;

protected:
    void Start() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine Run();
    void Pop(int seconds);
};
