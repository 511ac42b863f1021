/*
 * Shows a pop-up for received cards and animates the held number with two named coroutines, one
 * for the fade and one for the count. The static Show and Hide forward to the component that Awake
 * registered. The player's total must already include the new cards when Show is called, because
 * the old total is worked out by subtraction.
 */
#include "ui/menus/UIGet2XPasswordCard.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "engine/WaitForSeconds.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"
#include "services/MyPlayer.h"

#include <fmt/format.h>

#include <string>

namespace {

engine::Handle<UIGet2XPasswordCard> sInstance;
constexpr const char* kFadeRoutine = "fade";
constexpr const char* kCountRoutine = "count";

} // namespace

engine::Handle<UIGet2XPasswordCard> UIGet2XPasswordCard::instance() {
    return sInstance;
}

// A later Awake replaces the earlier window; until the first one, instance() is empty.
void UIGet2XPasswordCard::Awake() {
    sInstance = GetComponent<UIGet2XPasswordCard>();
}

void UIGet2XPasswordCard::Show(int addPDNum) {
    if (const auto window = instance()) {
        window->ShowThis(addPDNum);
    } else {
        Util::LogError("UIGet2XPasswordCard: no pop-up in this scene");
    }
}

void UIGet2XPasswordCard::Hide() {
    if (const auto window = instance()) {
        window->HideThis();
    }
}

void UIGet2XPasswordCard::ShowThis(int addPDNum) {
    // Both routines are stopped first: a fade-out still running could hide the window again, and
    // an old count would write to the same text.
    StopCoroutine(kFadeRoutine);
    StopCoroutine(kCountRoutine);
    界面->SetActive(true);
    StartCoroutine(OrbUtil::FadeInWindow(界面, kFadeTime, nullptr), kFadeRoutine);
    // With 12 held after receiving 5, the text starts at 7 and counts up to 12.
    const int held = MyPlayer::instance()->doublePasswordCard();
    翻倍密码卡数量->SetText(fmt::format("×{0}", addPDNum));
    剩余翻倍密码卡数量->SetText(std::to_string(held - addPDNum));
    StartCoroutine(CountUp(held - addPDNum, held), kCountRoutine);
}

engine::Routine UIGet2XPasswordCard::CountUp(int from, int to) {
    co_yield engine::WaitForSeconds(kCountDelay);
    float elapsed = 0.0f;
    // The cast drops the fraction: from 7 to 12, halfway at 0.25 s gives 9.5 and shows 9.
    while (elapsed < kCountTime) {
        const float t = elapsed / kCountTime;
        剩余翻倍密码卡数量->SetText(
            std::to_string(static_cast<int>(static_cast<float>(from) + static_cast<float>(to - from) * t)));
        co_yield nullptr;
        elapsed += engine::Engine::Current().GetTime().GetDeltaTime();
    }
    // The loop ends before t reaches 1, so the exact total is written here.
    剩余翻倍密码卡数量->SetText(std::to_string(to));
}

void UIGet2XPasswordCard::HideThis() {
    StopCoroutine(kFadeRoutine);
    // The callback holds its own copy of the handle and checks it, as the window may be gone when
    // the fade ends.
    const auto window = 界面;
    StartCoroutine(OrbUtil::FadeOutWindow(界面, kFadeTime,
                                          [window] {
                                              if (window) {
                                                  window->SetActive(false);
                                              }
                                          }),
                   kFadeRoutine);
}

void UIGet2XPasswordCard::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(界面);
    visit(翻倍密码卡数量);
    visit(剩余翻倍密码卡数量);
}
