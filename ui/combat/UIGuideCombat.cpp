/*
 * Drives the tutorial's screen control, its instruction banner and its result window, mostly
 * through coroutines and tweens. The banner and the result window register themselves in Awake,
 * which is what their instance() hands out. The result runs from Show through _Show, a timed
 * sequence that starts AddPasswordCard for the cards and, if experience was gained, ends in
 * FillExperience; OnLeave is the way out. Small helpers accept empty handles, so a window with an
 * unassigned reference skips that element.
 */
#include "ui/combat/UIGuideCombat.h"

#include "client/CombatWindows.h"
#include "client/MyGamePlayer.h"
#include "client/MyGuideCombat.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/IMatchRules.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/WaitForSeconds.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "foundation/OrbUtil.h"
#include "foundation/ScriptLocalization.h"
#include "foundation/Util.h"
#include "gamedata/PlayerEXPCsv.h"
#include "net/lockstep/MyGameMode.h"
#include "net/messages/MatchMsgs.h"
#include "services/MessageBox.h"
#include "ui/combat/UICombatMenu.h"
#include "ui/common/UILoading.h"

#include <fmt/format.h>

namespace {

// Filled by each window's Awake, so these are empty before it runs and the latest window to wake
// replaces an earlier one.
engine::Handle<UIGuideCombatTip> sTip;
engine::Handle<UIGuideCombatGameOver> sGameOver;

constexpr float kBackgroundFade = 0.5f;

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

// An empty component gives an empty object, so the result can go straight into SetShown, SetScale
// or SetOpacity without a check.
template <class T>
engine::Handle<engine::GameObject> ObjectOf(const engine::Handle<T>& component) {
    return component ? component->GetGameObject() : engine::Handle<engine::GameObject>();
}

void SetScale(const engine::Handle<engine::GameObject>& object, float scale) {
    if (object) {
        object->GetTransform().SetLocalScale({scale, scale, 1.0f});
    }
}

void SetOpacity(const engine::Handle<engine::GameObject>& object, float alpha) {
    if (object) {
        OrbUtil::SetWindowAlpha(*object, alpha);
    }
}

// Pop-in (scale 2 - v) or grow-in (scale 0.5 (1 + v)) with opacity v; the end values are set exactly.
void ScaleIn(const engine::Handle<engine::GameObject>& object, float seconds, bool grow,
             std::function<void()> onComplete) {
    // Without an object no tween starts and onComplete is not called, so whatever the caller
    // chained behind it is skipped too.
    if (!object) {
        return;
    }
    engine::Engine::Current()
        .GetTweens()
        .Value(object, seconds, engine::Ease::OutExpo)
        ->OnUpdate([object, grow](float v) {
            // For v of 0, 0.5 and 1, growing gives 0.5, 0.75 and 1, and popping gives 2, 1.5 and
            // 1.
            SetScale(object, grow ? 0.5f * (1.0f + v) : 2.0f - v);
            SetOpacity(object, v);
        })
        .OnComplete([object, onComplete = std::move(onComplete)] {
            SetScale(object, 1.0f);
            SetOpacity(object, 1.0f);
            if (onComplete) {
                onComplete();
            }
        });
}

// A need of zero or less gives an empty bar instead of a division by zero; 30 of 120 gives 0.25.
float Progress(float exp, int need) {
    return need > 0 ? exp / static_cast<float>(need) : 0.0f;
}

} // namespace

// --- the tutorial's screen --------------------------------------------------------------------------

std::function<engine::Handle<engine::GameObject>()>& UIGuideCombat::killRankObject() {
    // Returned by reference so that another part can assign the lookup; it starts empty, so test
    // it before calling.
    static std::function<engine::Handle<engine::GameObject>()> sLookup;
    return sLookup;
}

UIGuideCombat::~UIGuideCombat() = default;

void UIGuideCombat::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(结束引导);
}

void UIGuideCombat::Start() {
    StartCoroutine(WaitForMatch());
}

engine::Routine UIGuideCombat::WaitForMatch() {
    SetShown(结束引导, false);
    // The game mode is awaited first because a loading screen that does not exist counts as
    // finished in the next loop.
    while (!MyGameMode::instance()) {
        co_yield nullptr;
    }
    while (UILoading::instance() && UILoading::instance()->加载 &&
           UILoading::instance()->加载->IsActiveInHierarchy()) {
        co_yield nullptr;
    }
    SetShown(结束引导, true);
    if (MyGuideCombat::instance()) {
        if (const auto menu = UICombatMenu::instance()) {
            SetShown(menu->按钮, false);
        }
        if (const auto& lookup = killRankObject()) {
            SetShown(lookup(), false);
        }
    }
}

// Does nothing outside a tutorial match.
void UIGuideCombat::FinishGuide() {
    if (const auto guide = MyGuideCombat::instance()) {
        guide->FinishGuide();
    }
}

// --- the banner -------------------------------------------------------------------------------------

UIGuideCombatTip::~UIGuideCombatTip() = default;

engine::Handle<UIGuideCombatTip> UIGuideCombatTip::instance() {
    return sTip;
}

void UIGuideCombatTip::Awake() {
    // shared_from_this needs an object already owned by a shared_ptr, so this cannot move into the
    // constructor.
    sTip = engine::HandleCast<UIGuideCombatTip>(engine::Handle<engine::Object>(shared_from_this()));
    SetShown(界面, false);
}

void UIGuideCombatTip::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(界面);
    visit(引导);
}

void UIGuideCombatTip::ShowNext() {
    if (!界面) {
        return;
    }
    SetShown(界面, true);
    const auto banner = 界面->GetComponent<engine::ui::RectTransform>();
    if (!banner) {
        Util::LogError("引导提示: 界面没有RectTransform");
        return;
    }
    // Before the first instruction there is no old text to lift away, so that phase takes no time.
    const float lift = 引导Tip索引 == 0 ? 0.0f : kLiftSeconds;
    // The text is swapped when the lift completes, at opacity 0, so the change itself is not seen;
    // the drop then starts from there.
    OrbUtil::UIMoveY(banner, 0.0f, kLift, 1.0f, 0.0f, lift, engine::Ease::Linear, [this, banner] {
        // With three instructions, the indices 0 to 2 are shown; a fourth call finds index 3, logs
        // it as number 4 and leaves the index alone, so the old text drops back in.
        if (引导Tip索引 < static_cast<int>(引导Tip.size())) {
            if (引导) {
                引导->SetText(引导Tip[static_cast<std::size_t>(引导Tip索引)]);
            }
            ++引导Tip索引;
        } else {
            // The script asked for more instructions than the list holds: the last one stays.
            Util::LogError(
                fmt::format("引导提示: 第{0}条提示不存在, 只有{1}条", 引导Tip索引 + 1, 引导Tip.size()));
        }
        OrbUtil::UIMoveY(banner, kLift, 0.0f, 0.0f, 1.0f, kDropSeconds, engine::Ease::OutExpo, nullptr);
    });
}

// --- the result -------------------------------------------------------------------------------------

UIGuideCombatGameOver::~UIGuideCombatGameOver() = default;

engine::Handle<UIGuideCombatGameOver> UIGuideCombatGameOver::instance() {
    return sGameOver;
}

void UIGuideCombatGameOver::Awake() {
    sGameOver = engine::HandleCast<UIGuideCombatGameOver>(engine::Handle<engine::Object>(shared_from_this()));
    SetShown(界面, false);
}

void UIGuideCombatGameOver::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(界面);
    visit(背景);
    visit(胜负);
    visit(名字);
    visit(总获得);
    visit(获得密码卡);
    visit(等级);
    visit(等级数字);
    visit(等级进度条);
    visit(离开);
}

void UIGuideCombatGameOver::Show(const std::shared_ptr<Msgs::ResGuideCombatFinish>& result) {
    // No result means neither a window nor a return to the menu.
    if (!result) {
        return;
    }
    // One positive amount is enough for the window; _Show then leaves out the level part if there
    // is no experience.
    if (result->totalPDNum <= 0 && result->addEXP <= 0) {
        OnLeave();
        return;
    }
    StartCoroutine(_Show(result));
}

void UIGuideCombatGameOver::OnLeave() {
    // The flag is needed besides the disabled button because Show also calls this directly. It is
    // set before the message and the leave, and nothing here clears it.
    if (mLeaving) {
        return;
    }
    mLeaving = true;
    if (离开) {
        离开->SetInteractable(false);
    }
    MessageBox::ShowMessage("", ScriptLocalization::战斗::正在返回主菜单(), 0.0f);
    MyGamePlayer::Leave();
}

engine::Routine UIGuideCombatGameOver::AddPasswordCard(engine::Handle<engine::ui::Text> text, int from,
                                                       int num, float time) {
    float elapsed = 0.0f;
    // The first pass adds no frame time, so counting starts exactly at `from`.
    for (bool first = true;; first = false) {
        if (!first) {
            elapsed += engine::Engine::Current().GetTime().GetDeltaTime();
        }
        // Ends on exactly `num`. A `time` of 0 also returns here on the first pass, before the
        // division below.
        if (elapsed >= time) {
            if (text) {
                text->SetText(std::to_string(num));
            }
            co_return;
        }
        if (text) {
            // The cast drops the fraction: from 0 to 9 over 0.5 s, 0.25 s gives 4.5 and shows 4.
            text->SetText(std::to_string(static_cast<int>(static_cast<float>(from) +
                                                          static_cast<float>(num - from) * elapsed / time)));
        }
        co_yield nullptr;
    }
}

// Takes the shared pointer by value so that the coroutine keeps the result alive across its waits.
// Each timed wait is a little longer than the animation it covers, such as 0.9 s for the 0.8 s
// pop, so the steps do not overlap.
engine::Routine UIGuideCombatGameOver::_Show(std::shared_ptr<Msgs::ResGuideCombatFinish> result) {
    SetShown(界面, true);
    SetShown(ObjectOf(名字), false);
    SetShown(总获得, false);
    SetShown(等级, false);
    // Sets the starting look now: ScaleIn begins only after the background fade, and the text
    // would otherwise stand there at full size and opacity.
    SetScale(ObjectOf(胜负), 2.0f);
    SetOpacity(ObjectOf(胜负), 0.0f);
    co_yield StartCoroutine(OrbUtil::FadeInWindow(背景, kBackgroundFade, nullptr));
    co_yield engine::WaitForSeconds(0.1f);
    ScaleIn(ObjectOf(胜负), 0.8f, false, nullptr);
    co_yield engine::WaitForSeconds(0.9f);
    if (名字) {
        SetShown(ObjectOf(名字), true);
        名字->SetPlainText(result->playerName.value_or(""));
        if (const auto rect = 名字->GetGameObject()->GetComponent<engine::ui::RectTransform>()) {
            // Starts 50 units left of the current position but ends at x 0, not at that position.
            OrbUtil::UIMoveX(rect, rect->GetAnchoredPosition().x - 50.0f, 0.0f, 0.0f, 1.0f, 0.3f,
                             engine::Ease::OutQuart, nullptr);
        }
    }
    co_yield engine::WaitForSeconds(0.4f);
    SetShown(总获得, true);
    if (获得密码卡) {
        获得密码卡->SetText("0");
    }
    SetScale(总获得, 0.5f);
    SetOpacity(总获得, 0.0f);
    ScaleIn(总获得, 0.5f, true, nullptr);
    co_yield engine::WaitForSeconds(0.6f);
    // Started without waiting on it: the count runs for 0.5 s beside this coroutine, and the 0.7 s
    // wait below covers it.
    StartCoroutine(AddPasswordCard(获得密码卡, 0, result->totalPDNum, 0.5f));
    co_yield engine::WaitForSeconds(0.7f);
    if (result->addEXP > 0) {
        SetShown(等级, true);
        if (等级数字) {
            等级数字->SetText(std::to_string(result->lastLevel));
        }
        if (等级进度条) {
            等级进度条->SetValue(Progress(static_cast<float>(result->lastEXP),
                                          PlayerEXPCsv::GetLevelUpEXP(result->lastLevel)));
        }
        SetScale(等级, 0.5f);
        SetOpacity(等级, 0.0f);
        // Copies the three numbers so that the callback does not have to hold the result.
        const int lastLevel = result->lastLevel;
        const int lastEXP = result->lastEXP;
        const int addEXP = result->addEXP;
        // The bar starts to fill only when the panel has finished growing.
        ScaleIn(等级, 0.5f, true,
                [this, lastLevel, lastEXP, addEXP] { FillExperience(lastLevel, lastEXP, addEXP); });
    }
}

void UIGuideCombatGameOver::FillExperience(int lastLevel, int lastEXP, int addEXP) {
    struct Fill {
        float exp = 0.0f;
        int level = 0;
    };
    // Shared so that every update continues from the experience and level the previous one left.
    auto fill = std::make_shared<Fill>(Fill{static_cast<float>(lastEXP), lastLevel});
    engine::Engine::Current()
        .GetTweens()
        .Value(GetGameObject(), 1.0f, engine::Ease::Linear)
        ->OnUpdate([this, fill, addEXP](float) {
            // The tween serves as a one-second timer and its value is ignored. Each frame adds its
            // share of the gain: 200 experience and a frame of 0.02 s add 4.
            fill->exp += static_cast<float>(addEXP) * engine::Engine::Current().GetTime().GetDeltaTime();
            // Loops because one frame can cross several levels. If two levels in a row need 100
            // and 150, 270 becomes 170, then 20, two levels up.
            for (;;) {
                const int need = PlayerEXPCsv::GetLevelUpEXP(fill->level);
                // A need of zero or less stops the climb; without this test, a need of 0 would
                // subtract nothing and loop forever.
                if (need <= 0 || fill->exp < static_cast<float>(need)) {
                    break;
                }
                fill->exp -= static_cast<float>(need);
                fill->level += 1;
                if (等级数字) {
                    等级数字->SetText(std::to_string(fill->level));
                }
            }
            if (等级进度条) {
                // Looks the need up again because the level may just have risen, so the bar
                // restarts against the new level's amount.
                等级进度条->SetValue(Progress(fill->exp, PlayerEXPCsv::GetLevelUpEXP(fill->level)));
            }
        });
}
