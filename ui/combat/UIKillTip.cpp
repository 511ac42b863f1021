/*
 * Shows hero kills as animated lines naming killer and victim. A kill heard by mKills goes through
 * OnHeroKill, which maps heroes to players, to AddKill, which moves the older lines, takes a
 * pooled line and calls its Show. Show fills the texts first, measures them, passes the widths to
 * LayOut, and then starts separate animations for the background and the parts. DelayEnd runs
 * beside them, fades the line out and returns it to its feed.
 */
#include "ui/combat/UIKillTip.h"

#include "client/MyGamePlayer.h"
#include "client/PerformCombatObject.h"
#include "client/PerformWeapon.h"
#include "combat/Combat.h"
#include "combat/CombatCamp.h"
#include "combat/CombatPlayer.h"
#include "combat/CombatUnit.h"
#include "combat/Hero.h"
#include "combat/WeaponInterface.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "engine/WaitForSeconds.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/OrbUtil.h"
#include "net/lockstep/MyGameMode.h"
#include "ui/combat/GlidingLinePool.h"
#include "ui/combat/UICombat.h"

#include <algorithm>
#include <string>

namespace {

engine::Handle<UIKillTip> sInstance;

engine::Handle<engine::ui::RectTransform> RectOf(const engine::Component& c) {
    return c.GetGameObject()->GetComponent<engine::ui::RectTransform>();
}

void SetX(const engine::Handle<engine::ui::RectTransform>& rect, float x) {
    if (rect) {
        rect->SetAnchoredPosition({x, rect->GetAnchoredPosition().y});
    }
}

void SetY(const engine::Handle<engine::ui::RectTransform>& rect, float y) {
    if (rect) {
        rect->SetAnchoredPosition({rect->GetAnchoredPosition().x, y});
    }
}

void SetAlphaOfAll(const engine::Handle<engine::GameObject>& object, float alpha) {
    if (object) {
        OrbUtil::SetWindowAlpha(*object, alpha);
    }
}

// A name from outside: escaped when the text reads tags, so a name holding one shows as it is.
void ShowName(engine::ui::Text& text, const std::string& name, const engine::Color& color) {
    text.SetPlainText(name);
    text.SetColor(color);
}

// The icon of the weapon `player`'s current hero shoots with; empty when it holds none.
std::string ShootingWeaponIcon(const CSRef<GamePlayer>& player) {
    const auto cplayer = player ? player->combatPlayer() : nullptr;
    const auto hero = cplayer ? cplayer->hero() : nullptr;
    const auto weapon = hero ? hero->shootWeapon() : nullptr;
    // Checked before any icon lookup: a weapon that is not a shooting weapon gives an empty
    // string, and Show then disables the icon.
    if (!weapon || weapon->AsShootWeapon() == nullptr) {
        return {};
    }
    // The weapon's own display object comes first; if it is absent or has no icon, the template
    // for the weapon type is used.
    if (const auto shown = PerformOf<PerformWeapon>(*weapon); shown && !shown->weaponIcon().empty()) {
        return shown->weaponIcon();
    }
    const auto tmpl = PerformWeapon::LoadPerformWeapon(weapon->weaponType());
    return tmpl ? tmpl->weaponIcon() : std::string();
}

// Null when the hero has no combat player or its player is not a GamePlayer; AddKill drops such a
// kill.
CSRef<GamePlayer> PlayerOf(const Hero& hero) {
    const auto cplayer = hero.combatPlayer();
    return cplayer ? CSDynamicCast<GamePlayer>(cplayer->gamePlayer()) : nullptr;
}

} // namespace

// --- line --------------------------------------------------------------------------------------------

UIKillTipItem::~UIKillTipItem() = default;

// Parts slide 10 units to the right into place, with 1 unit between neighbours at rest. For widths
// killer 100, icon 40, victim 80 and background 200: the icon goes from 91 to 101, the victim from
// 132 to 142, and the scale is (132 + 80 + 1 + 10) / 200 = 1.115, which ends 1 unit past the
// victim's name. A background of zero width gets scale 0 instead of a division by zero.
UIKillTipItem::Layout UIKillTipItem::LayOut(float killerWidth, float iconWidth, float victimWidth,
                                            float backgroundWidth) {
    Layout at;
    at.iconStart = killerWidth - 9.0f;
    at.iconEnd = killerWidth + 1.0f;
    at.victimStart = killerWidth - 9.0f + iconWidth + 1.0f;
    at.victimEnd = at.victimStart + 10.0f;
    at.killerStart = -10.0f;
    at.killerEnd = 0.0f;
    at.backgroundScale =
        backgroundWidth > 0.0f ? (at.victimStart + victimWidth + 1.0f + 10.0f) / backgroundWidth : 0.0f;
    return at;
}

bool UIKillTipItem::Show(const CSRef<GamePlayer>& killer, const CSRef<GamePlayer>& beKiller) {
    const auto me = MyGamePlayer::instance();
    if (!killer || !beKiller || !me || !me->gamePlayer()) {
        return false;
    }
    const CampId myCamp = me->gamePlayer()->campId();
    const auto combat = UICombat::instance();
    // Sides are relative to the local player's camp; without a combat screen the fixed colours
    // stand in.
    const auto colorOf = [&](CampId camp) {
        if (combat) {
            return camp == myCamp ? combat->我方颜色 : combat->敌方颜色;
        }
        return camp == myCamp ? UICombat::kAllyColor : UICombat::kEnemyColor;
    };
    if (击杀名字) {
        ShowName(*击杀名字, killer->playerName(), colorOf(killer->campId()));
    }
    if (被击杀名字) {
        ShowName(*被击杀名字, beKiller->playerName(), colorOf(beKiller->campId()));
    }
    if (武器图标) {
        // A killer without a gun in hand shows no icon, rather than a blank box between the names.
        const std::string icon = ShootingWeaponIcon(killer);
        // Set in both directions, because a reused line may have had its icon disabled by an
        // earlier kill.
        武器图标->SetEnabled(!icon.empty());
        if (!icon.empty()) {
            武器图标->SetSprite(icon);
        }
    }
    // A line from the pool: undo its last fade-out.
    SetAlphaOfAll(GetGameObject(), 1.0f);

    // Measured only after the names are set above; earlier, the widths would belong to the line's
    // previous kill.
    const float killerWidth = 击杀名字 ? 击杀名字->GetPreferredWidth() : 0.0f;
    const float victimWidth = 被击杀名字 ? 被击杀名字->GetPreferredWidth() : 0.0f;
    const auto iconRect = 武器图标 ? RectOf(*武器图标) : nullptr;
    const auto backRect = 背景 ? RectOf(*背景) : nullptr;
    const Layout at = LayOut(killerWidth, iconRect ? iconRect->GetSizeDelta().x : 0.0f, victimWidth,
                             backRect ? backRect->GetSizeDelta().x : 0.0f);

    if (背景) {
        auto back = 背景;
        engine::Color color = back->GetColor();
        // Read before setBack(0.0f) clears it. Scaling this fixed value, not the current alpha,
        // keeps the fade from compounding from one update to the next.
        const float baseAlpha = color.a;
        const auto setBack = [back, baseAlpha, scale = at.backgroundScale](float v) {
            if (!back) {
                return;
            }
            engine::Transform& t = back->GetTransform();
            const engine::Vector3 s = t.GetLocalScale();
            t.SetLocalScale({scale * v, s.y, s.z});
            engine::Color c = back->GetColor();
            c.a = baseAlpha * v;
            back->SetColor(c);
        };
        // Applied at once so the background does not show at its old size before the first tween
        // update.
        setBack(0.0f);
        auto tween = engine::Engine::Current().GetTweens().Value(GetGameObject(), kBackgroundSeconds);
        tween->OnUpdate(setBack);
        tween->OnComplete([setBack] { setBack(1.0f); });
    }

    // Hides the whole group; each Animation then raises the alpha of its own part. They enter from
    // right to left: victim at 0 s, icon at 0.03 s, killer at 0.06 s. Each takes 0.1 s, so the
    // last settles at about 0.16 s, close to the background's 0.15 s.
    SetAlphaOfAll(信息, 0.0f);
    if (被击杀名字) {
        StartCoroutine(Animation(RectOf(*被击杀名字), at.victimStart, at.victimEnd, 0.0f));
    }
    if (武器图标) {
        StartCoroutine(Animation(iconRect, at.iconStart, at.iconEnd, kIconDelay));
    }
    if (击杀名字) {
        StartCoroutine(Animation(RectOf(*击杀名字), at.killerStart, at.killerEnd, kKillerDelay));
    }
    StartCoroutine(DelayEnd(), "DelayEnd");
    return true;
}

// The handle is taken by value because the routine outlives the call in Show that starts it. A
// null handle ends it without effect.
engine::Routine UIKillTipItem::Animation(engine::Handle<engine::ui::RectTransform> trans, float startx,
                                         float endx, float delay) {
    if (!trans) {
        co_return;
    }
    const auto part = trans->GetGameObject();
    // Done before the delay, so a part waiting its turn is already hidden at its start position.
    SetAlphaOfAll(part, 0.0f);
    SetX(trans, startx);
    if (delay > 0.0f) {
        co_yield engine::WaitForSeconds(delay);
    }
    const auto apply = [part, trans, startx, endx](float v) {
        SetAlphaOfAll(part, v);
        if (trans) {
            // Linear from start to end: a victim going from 132 to 142 is at 137 when v is 0.5.
            SetX(trans, startx + (endx - startx) * v);
        }
    };
    auto tween = engine::Engine::Current().GetTweens().Value(GetGameObject(), kPartSeconds);
    tween->OnUpdate(apply);
    tween->OnComplete([apply] { apply(1.0f); });
}

engine::Routine UIKillTipItem::DelayEnd() {
    const auto info = 信息 ? 信息->GetComponent<engine::ui::RectTransform>() : nullptr;
    // Undoes the sink left by the line's last fade-out.
    SetY(info, 0.0f);
    // Counts from Show, so the entrance is part of it: by default the fade starts at 3 s and ends
    // at about 3.3 s.
    co_yield engine::WaitForSeconds(停留时间);
    const auto line = GetGameObject();
    auto& tweens = engine::Engine::Current().GetTweens();
    auto tween = tweens.Value(line, kFadeOutSeconds);
    // Fades the whole line but moves only the info group, leaving the line's own slot position to
    // the feed. At v 0.5 the group is 5 units down.
    tween->OnUpdate([line, info](float v) {
        SetAlphaOfAll(line, 1.0f - v);
        SetY(info, -kSink * v);
    });
    auto self = engine::HandleCast<UIKillTipItem>(engine::Handle<engine::Object>(shared_from_this()));
    // Same length as the fade, so the line goes back to the pool once it has faded.
    tweens.DelayedCall(line, kFadeOutSeconds, [self] {
        // Back to the pool of the feed it came from (a newer screen may have taken `instance`).
        if (const auto feed = self ? self->GetComponentInParent<UIKillTip>() : nullptr) {
            feed->SetCache(self);
        }
    });
}

void UIKillTipItem::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(背景);
    visit(信息);
    visit(击杀名字);
    visit(武器图标);
    visit(被击杀名字);
}

// --- feed --------------------------------------------------------------------------------------------

UIKillTip::~UIKillTip() = default;

engine::Handle<UIKillTip> UIKillTip::instance() {
    return sInstance;
}

void UIKillTip::Awake() {
    sInstance = engine::HandleCast<UIKillTip>(engine::Handle<engine::Object>(shared_from_this()));
    if (模板) {
        模板->GetGameObject()->SetActive(false);
    }
    for (int i = 0; i < kInitialCount; ++i) {
        CreateCache();
    }
}

void UIKillTip::Start() {
    StartCoroutine(Subscribe(), "Subscribe");
}

void UIKillTip::OnDestroy() {
    mKills.Stop();
}

engine::Routine UIKillTip::Subscribe() {
    // Retries on each resume until listening succeeds, so the feed may start before there is
    // anything to listen to. The callback captures this; OnDestroy must stop mKills before the
    // feed goes away.
    while (!mKills.TryListen(
        [this](const CSRef<Hero>& attacker, const CSRef<Hero>& victim) { OnHeroKill(attacker, victim); })) {
        co_yield nullptr;
    }
}

void UIKillTip::OnHeroKill(const CSRef<Hero>& attacker, const CSRef<Hero>& victim) {
    // Both heroes are dereferenced here and must not be null; the players found for them may be.
    AddKill(PlayerOf(*attacker), PlayerOf(*victim));
}

void UIKillTip::AddKill(const CSRef<GamePlayer>& killer, const CSRef<GamePlayer>& beKiller) {
    const auto me = MyGamePlayer::instance();
    if (!killer || !beKiller || !me || !me->gamePlayer()) {
        // A line that would not show must not leave a gap: nothing moves.
        return;
    }
    // Runs before the new line joins mKillTipItems, so only the older lines move and the top slot
    // is free.
    GlideLinesDown(*this, mKillTipItems, mMoveDown, kGlideSpeed);
    const auto line = GetCache();
    if (!line) {
        return;
    }
    if (!line->Show(killer, beKiller)) {
        // The line was taken but never listed in mKillTipItems, so it goes straight back to the
        // pool.
        SetCache(line);
        return;
    }
    // A reused line may still stand in the lower slot it had glided to; this puts it back at the
    // top.
    SetY(RectOf(*line), 0.0f);
    mKillTipItems.push_back(line);
}

void UIKillTip::CreateCache() {
    PoolLineCopy(模板, *this, 缓存);
}

engine::Handle<UIKillTipItem> UIKillTip::GetCache() {
    return TakePooledLine(模板, *this, 缓存);
}

void UIKillTip::SetCache(const engine::Handle<UIKillTipItem>& t) {
    ReturnPooledLine(t, 缓存, mKillTipItems);
}

void UIKillTip::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(模板);
    for (auto& line : mKillTipItems) {
        visit(line);
    }
    for (auto& line : 缓存) {
        visit(line);
    }
}
