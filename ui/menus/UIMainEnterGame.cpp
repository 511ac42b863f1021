/*
 * Turns a press on a match button into one coroutine that may ask a question, then shows the busy
 * tip, starts the match through a replaceable hook and leaves a timer behind. A button supplies
 * only its Kind and its start function; Press, PressRoutine and Watchdog are the common path. The
 * click time belongs to the component, so one button's wait does not hold back another.
 */
#include "ui/menus/UIMainEnterGame.h"

#include "client/MyGVG.h"
#include "client/MyGuideCombat.h"
#include "engine/Engine.h"
#include "engine/Routine.h"
#include "engine/WaitForSeconds.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/Util.h"
#include "services/MyPlayer.h"
#include "ui/common/UIMessageBox.h"
#include "ui/common/UIProcessTip.h"

#include <memory>

namespace {

// The answer of a confirmation box, shared with its callbacks.
enum class Answer { Waiting, Yes, No };

} // namespace

UIMainEnterGame::Hooks& UIMainEnterGame::hooks() {
    static Hooks sHooks{
        [] { MyGVG::OnlineGame(); },
        [] { MyGVG::OfflineGame(); },
        [] { MyGuideCombat::Start(); },
    };
    return sHooks;
}

float UIMainEnterGame::Now() {
    return engine::Engine::Current().GetTime().GetTime();
}

bool UIMainEnterGame::Debounced() const {
    return Now() - mClickTime < 等待时间;
}

void UIMainEnterGame::Press(const Kind& kind, const std::function<void()>& start) {
    // A button with debounceAtPress drops the press before any routine starts; the others check
    // after the question, so their box can still open during the wait.
    if (kind.debounceAtPress && Debounced()) {
        return;
    }
    CSThreadCoroutine::StartCoroutine(PressRoutine(kind, start), CSThreadCoroutine::neverDestroy());
}

CSRoutine UIMainEnterGame::PressRoutine(Kind kind, std::function<void()> start) {
    // The routine is started on another object, so it can resume after this component is gone; the
    // handle is tested after each co_yield before members are used.
    const auto self = GetComponent<UIMainEnterGame>();
    bool ask = kind.confirm == Confirm::Always;
    if (kind.confirm == Confirm::WhenCardsFull) {
        const auto player = MyPlayer::instance();
        ask = player && player->passwordCard() >= player->maxPasswordCard();
    }
    if (ask) {
        // Shared ownership keeps the answer alive for the callbacks even when the routine has
        // ended before the box is answered.
        const auto answer = std::make_shared<Answer>(Answer::Waiting);
        const auto yes = [answer] {
            *answer = Answer::Yes;
        };
        const auto no = [answer] {
            *answer = Answer::No;
        };
        if (kind.confirm == Confirm::WhenCardsFull) {
            UIMessageBox::ShowYesNo("无法获得密码卡", "密码卡已经满了，是否继续游戏？", 0.0f, yes, no);
        } else {
            UIMessageBox::ShowYesNo("", "是否进入新手引导？", 0.0f, yes, no);
        }
        while (*answer == Answer::Waiting) {
            co_yield nullptr;
            if (!self) {
                co_return;
            }
        }
        if (*answer == Answer::No) {
            co_return;
        }
    }
    if (!kind.debounceAtPress && Debounced()) {
        co_return;
    }
    // Only a press that gets this far starts the wait: accepted at 100 s, it blocks presses until
    // 110 s, and one at exactly 110 s passes. An answer of no costs no wait.
    mClickTime = Now();
    UIProcessTip::Show(kind.busyText);
    co_yield nullptr;
    if (!self) {
        co_return;
    }
    // The timer runs on this component, not on the routine's object, and nothing here cancels it.
    StartCoroutine(Watchdog(kind.failureText));
    if (start) {
        start();
    }
}

engine::Routine UIMainEnterGame::Watchdog(std::string failureText) {
    co_yield engine::WaitForSeconds(等待时间);
    UIProcessTip::Hide();
    UIMessageBox::ShowOk("", failureText, 0.0f, nullptr);
}

void UIMainOnlineGame::OnClick() {
    Press({Confirm::WhenCardsFull, false, "正在进入在线游戏", "进入在线游戏失败，请再次进入。"},
          [] { hooks().onlineGame(); });
}

void UIMainOfflineGame::OnClick() {
    Press({Confirm::None, true, "正在进入游戏", "进入游戏失败，请再次进入。"}, [] { hooks().offlineGame(); });
}

void UIMainGuideCombat::OnClick() {
    Press({Confirm::Always, false, "正在进入新手引导", "进入新手引导失败，请再次进入。"},
          [] { hooks().guideCombat(); });
}
