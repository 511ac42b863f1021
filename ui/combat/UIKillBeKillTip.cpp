/*
 * Turns hero kills that involve the local hero into short text lines. Start keeps trying to
 * subscribe; after that a kill runs through OnHeroKill, TipText and AddTip, which takes a line
 * from the pool and calls its Show. From there the line times itself: DelayHide leads to Hide,
 * which hands the line back through SetCache. The feed places the line in its slot, while the line
 * animates the rect of its text.
 */
#include "ui/combat/UIKillBeKillTip.h"

#include "client/MyGamePlayer.h"
#include "combat/Combat.h"
#include "combat/CombatCamp.h"
#include "combat/CombatPlayer.h"
#include "combat/CombatUnit.h"
#include "combat/Hero.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/WaitForSeconds.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "net/lockstep/MyGameMode.h"
#include "ui/combat/GlidingLinePool.h"
#include "ui/combat/UICombat.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// The feed whose Awake ran last; a line looks it up when it goes back to the pool.
engine::Handle<UIKillBeKillTip> sInstance;

engine::Handle<engine::ui::RectTransform> RectOf(const engine::Component& c) {
    return c.GetGameObject()->GetComponent<engine::ui::RectTransform>();
}

void SetY(const engine::Handle<engine::ui::RectTransform>& rect, float y) {
    if (rect) {
        rect->SetAnchoredPosition({rect->GetAnchoredPosition().x, y});
    }
}

} // namespace

// --- line --------------------------------------------------------------------------------------------

UIKillBeKillTipItem::~UIKillBeKillTipItem() = default;

void UIKillBeKillTipItem::Show(const std::string& tip) {
    if (!文字) {
        return;
    }
    // The tween callbacks capture this copy of the handle and test it on each call, since the text
    // may be gone by then.
    auto text = 文字;
    text->SetText(tip);
    mHide = false;
    // Start values are set at once, so the text's last state does not show before the first
    // update. The offset then shrinks with v: at 0.25 it is 10 * 0.75 = 7.5.
    text->SetAlpha(0.0f);
    SetY(RectOf(*text), kRise);
    auto tween = engine::Engine::Current().GetTweens().Value(GetGameObject(), kFadeSeconds);
    tween->OnUpdate([text](float v) {
        if (text) {
            text->SetAlpha(v);
            SetY(RectOf(*text), kRise * (1.0f - v));
        }
    });
    tween->OnComplete([text] {
        if (text) {
            text->SetAlpha(1.0f);
            SetY(RectOf(*text), 0.0f);
        }
    });
    StartCoroutine(DelayHide(), "DelayHide");
}

engine::Routine UIKillBeKillTipItem::DelayHide() {
    // The wait starts together with the fade-in: by default the 3 s include 0.2 s of fading in,
    // and the fade-out ends at about 3.2 s.
    co_yield engine::WaitForSeconds(停留时间);
    Hide();
}

void UIKillBeKillTipItem::Hide() {
    // Both AddTip and DelayHide may send the same line away. Only the first call after a Show
    // counts, so one showing does not queue two returns to the pool.
    if (mHide || !文字) {
        return;
    }
    mHide = true;
    auto text = 文字;
    text->SetAlpha(1.0f);
    SetY(RectOf(*text), 0.0f);
    auto& tweens = engine::Engine::Current().GetTweens();
    auto tween = tweens.Value(GetGameObject(), kFadeSeconds);
    tween->OnUpdate([text](float v) {
        if (text) {
            text->SetAlpha(1.0f - v);
            SetY(RectOf(*text), -kRise * v);
        }
    });
    tween->OnComplete([text] {
        if (text) {
            text->SetAlpha(0.0f);
            SetY(RectOf(*text), -kRise);
        }
    });
    auto self = engine::HandleCast<UIKillBeKillTipItem>(engine::Handle<engine::Object>(shared_from_this()));
    // Waits as long as the fade-out, so the line is not reused while still fading.
    tweens.DelayedCall(GetGameObject(), kFadeSeconds, [self] {
        if (const auto feed = UIKillBeKillTip::instance(); feed && self) {
            feed->SetCache(self);
        }
    });
}

void UIKillBeKillTipItem::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(文字);
}

// --- feed --------------------------------------------------------------------------------------------

UIKillBeKillTip::~UIKillBeKillTip() = default;

engine::Handle<UIKillBeKillTip> UIKillBeKillTip::instance() {
    return sInstance;
}

std::string UIKillBeKillTip::TipText(bool mine, std::string_view name, std::string_view colorHex) {
    const std::string safe = engine::ui::EscapeRichText(name);
    return mine ? fmt::format("击倒<color=#{0}>{1}</color>", colorHex, safe)
                : fmt::format("被<color=#{0}>{1}</color>击倒", colorHex, safe);
}

void UIKillBeKillTip::Awake() {
    sInstance = engine::HandleCast<UIKillBeKillTip>(engine::Handle<engine::Object>(shared_from_this()));
    if (模板) {
        模板->GetGameObject()->SetActive(false);
    }
    for (int i = 0; i < kInitialCount; ++i) {
        CreateCache();
    }
}

void UIKillBeKillTip::Start() {
    StartCoroutine(Subscribe(), "Subscribe");
}

void UIKillBeKillTip::OnDestroy() {
    mKills.Stop();
}

engine::Routine UIKillBeKillTip::Subscribe() {
    // Tries again on each resume until listening succeeds. The callback captures this, which is
    // why OnDestroy stops mKills.
    while (!mKills.TryListen(
        [this](const CSRef<Hero>& attacker, const CSRef<Hero>& victim) { OnHeroKill(attacker, victim); })) {
        co_yield nullptr;
    }
}

void UIKillBeKillTip::OnHeroKill(const CSRef<Hero>& attacker, const CSRef<Hero>& victim) {
    const auto player = MyGamePlayer::instance();
    if (!player) {
        return;
    }
    const auto myHero = player->hero();
    // Testing myHero first keeps a missing local hero from matching a null attacker.
    const bool mine = myHero && attacker == myHero;
    if (!mine && !(myHero && victim == myHero)) {
        return;
    }
    const auto combat = UICombat::instance();
    const std::string color = combat ? combat->敌方颜色16 : std::string("FF3636FF");
    AddTip(TipText(mine, mine ? victim->name() : attacker->name(), color));
}

void UIKillBeKillTip::AddTip(const std::string& tip) {
    GlideLinesDown(*this, mKillTipItems, mMoveDown, kGlideSpeed);
    // New lines are appended, so the front is the oldest: with a limit of 3, a fourth tip hides
    // the first. The empty test protects front() when the limit is 0.
    if (static_cast<int>(mKillTipItems.size()) == 最大显示数量 && !mKillTipItems.empty()) {
        mKillTipItems.front()->Hide();
    }
    const auto line = GetCache();
    if (!line) {
        return;
    }
    line->Show(tip);
    SetY(RectOf(*line), 0.0f);
    mKillTipItems.push_back(line);
}

void UIKillBeKillTip::CreateCache() {
    PoolLineCopy(模板, *this, 缓存);
}

engine::Handle<UIKillBeKillTipItem> UIKillBeKillTip::GetCache() {
    return TakePooledLine(模板, *this, 缓存);
}

void UIKillBeKillTip::SetCache(const engine::Handle<UIKillBeKillTipItem>& t) {
    ReturnPooledLine(t, 缓存, mKillTipItems);
}

void UIKillBeKillTip::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(模板);
    for (auto& line : 缓存) {
        visit(line);
    }
    for (auto& line : mKillTipItems) {
        visit(line);
    }
}
