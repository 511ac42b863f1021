/*
 * Turns the match's fixed-point time left into a clock text and a closing countdown. Both
 * components run a coroutine that waits for a match, then reads the time every frame and writes
 * only when the whole second falls below the last one written. MatchRunning guards each read,
 * since the match can vanish between two frames.
 */
#include "ui/combat/UIGVGRemainTime.h"

#include "client/MyGVG.h"
#include "combat/match/GVG.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"
#include "math/Fix64Math.h"
#include "ui/combat/CoveringPanels.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// Starting value for the last second written: the first reading below it counts as a drop and is
// written at once.
constexpr int kNoneShown = 99999;

bool MatchRunning() {
    const auto controller = MyGVG::instance();
    return controller && controller->gvg();
}

// Dereferences the controller and the match unchecked, so call it only after MatchRunning was
// true, with no co_yield in between.
int SecondsLeft() {
    return UIGVGRemainTime::WholeSeconds(MyGVG::instance()->gvg()->remainTime());
}

} // namespace

UIGVGRemainTime::~UIGVGRemainTime() = default;

// Rounding up turns 9.2 into 10, so 0 appears only once no time is left.
int UIGVGRemainTime::WholeSeconds(Fix64 remainTime) {
    return Fix64Math::CeilToInt(remainTime);
}

// 125 gives "02:05"; minutes are not wrapped into hours, so 6000 gives "100:00".
std::string UIGVGRemainTime::ClockText(int seconds) {
    return fmt::format("{0:02}:{1:02}", seconds / 60, seconds % 60);
}

void UIGVGRemainTime::Start() {
    StartCoroutine(Run(), "Run");
}

void UIGVGRemainTime::Update() {
    // A match without a clock (the tutorial) shows none, nor an empty box.
    if (界面) {
        界面->SetActive(MatchRunning() && !CoveringPanels::AnyShown());
    }
}

engine::Routine UIGVGRemainTime::Run() {
    while (!MatchRunning()) {
        co_yield nullptr;
    }
    int last = kNoneShown;
    while (MatchRunning()) {
        const int seconds = SecondsLeft();
        if (seconds < last) {
            last = seconds;
            if (剩余时间) {
                剩余时间->SetText(ClockText(seconds));
            }
        }
        co_yield nullptr;
    }
}

void UIGVGRemainTime::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(界面);
    visit(剩余时间);
}

UIGVGCountdown::~UIGVGCountdown() = default;

void UIGVGCountdown::Start() {
    StartCoroutine(Run(), "Run");
}

engine::Routine UIGVGCountdown::Run() {
    if (倒计时) {
        倒计时->GetGameObject()->SetActive(false);
    }
    while (!MatchRunning()) {
        co_yield nullptr;
    }
    // The loop ends at 10 or less, so a first reading of 9.98 still shows 10. The condition
    // dereferences the match, which is why the body checks it again after every yield.
    while (MyGVG::instance()->gvg()->remainTime() > Fix64(kFromSeconds)) {
        co_yield nullptr;
        if (!MatchRunning()) {
            co_return;
        }
    }
    if (倒计时) {
        倒计时->GetGameObject()->SetActive(true);
    }
    int last = kNoneShown;
    while (MatchRunning()) {
        const int seconds = SecondsLeft();
        if (seconds < last) {
            last = seconds;
            Pop(seconds);
        }
        co_yield nullptr;
    }
}

// Shows `seconds` and pops it from the starting scale to normal size while it fades in; a running pop
// of the previous number is left to finish.
void UIGVGCountdown::Pop(int seconds) {
    if (!倒计时) {
        return;
    }
    auto text = 倒计时;
    text->SetText(std::to_string(seconds));
    const float from = 放大倍数;
    text->SetAlpha(0.0f);
    text->GetTransform().SetLocalScale({from, from, 1.0f});
    auto tween = engine::Engine::Current().GetTweens().Value(GetGameObject(), 时间, 插值);
    tween->OnUpdate([text, from](float value) {
        if (!text) {
            return;
        }
        // OutBack overshoots its end value; the clamp keeps the scale from passing 1 and the
        // opacity within 0 to 1. From a scale of 2, a value of 0.5 gives 1.5.
        const float f = std::clamp(value, 0.0f, 1.0f);
        const float scale = from + (1.0f - from) * f;
        text->GetTransform().SetLocalScale({scale, scale, 1.0f});
        text->SetAlpha(f);
    });
    tween->OnComplete([text] {
        if (text) {
            text->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
            text->SetAlpha(1.0f);
        }
    });
}

void UIGVGCountdown::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(倒计时);
}
