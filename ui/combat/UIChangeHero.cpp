/*
 * Fills a pooled row of cells from the local player's roster each time the panel is shown, and
 * turns a tap into a pending hero choice. A tap on an unlocked cell runs from the cell's Select to
 * the panel's OnSelect, which writes the choice to the combat input and then calls Hide. Hide asks
 * MayClose, which reads that same pending choice, so the write has to come first. A tap on a
 * locked cell stays within the cell and runs its hint: fade in, hold, fade out.
 */
#include "ui/combat/UIChangeHero.h"

#include "client/CombatInput.h"
#include "client/CombatWindows.h"
#include "client/HeroTemplates.h"
#include "client/MyGamePlayer.h"
#include "client/PerformHero.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/IMatchRules.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// Awake overwrites this, so the panel created last is the one that instance() hands out.
engine::Handle<UIChangeHero> sInstance;

void SetShown(const engine::Handle<engine::ui::Image>& image, bool shown) {
    if (image) {
        image->GetGameObject()->SetActive(shown);
    }
}

// The roster of the local player, by ascending kind.
std::vector<std::pair<HeroType, int>> Roster() {
    // Without a local player the result is empty, which callers cannot tell from a player who owns
    // no heroes. Locked heroes stay in the list with their level, as they get a greyed cell.
    std::vector<std::pair<HeroType, int>> roster;
    const auto player = MyGamePlayer::instance();
    if (!player || !player->gamePlayer()) {
        return roster;
    }
    for (const auto& [kind, level] : player->gamePlayer()->heroDatas()) {
        roster.emplace_back(kind, static_cast<int>(level));
    }
    // Sorting by the enumerator's number fixes which hero cell i shows, whatever order heroDatas()
    // yields.
    std::sort(roster.begin(), roster.end(), [](const auto& a, const auto& b) {
        return static_cast<int>(a.first) < static_cast<int>(b.first);
    });
    return roster;
}

// The copies follow the template left to right at its width and a small gap, each under a name of its
// own, so that a tap reaches each cell and a path names one.
void PlaceInRow(const engine::GameObject& model, engine::GameObject& copy, std::size_t index) {
    copy.SetName("英雄" + std::to_string(index));
    const auto from = model.GetComponent<engine::ui::RectTransform>();
    const auto to = copy.GetComponent<engine::ui::RectTransform>();
    if (from && to) {
        // Each place is computed from the template, not from the previous copy. With a template
        // 120 wide at x = 40, copy 0 sits at 40 and copy 2 at 40 + 130 * 2 = 300. Copy 0 covers
        // the template's own place, which is free because Awake hides the template.
        const float pitch = from->GetSizeDelta().x + 10.0f;
        const auto at = from->GetAnchoredPosition();
        to->SetAnchoredPosition({at.x + pitch * static_cast<float>(index), at.y});
    }
}

// Uses the same level > 0 test as SetData, so it agrees with what the cells show as unlocked; an
// empty roster gives false.
bool HasUnlockedHero() {
    const auto roster = Roster();
    return std::any_of(roster.begin(), roster.end(), [](const auto& entry) { return entry.second > 0; });
}

// Asks only whether the combat player has a hero; nothing about the hero's state is read.
bool HasLiveHero() {
    const auto player = MyGamePlayer::instance();
    if (!player) {
        return false;
    }
    const auto cplayer = player->combatPlayer();
    return cplayer && cplayer->hero();
}

} // namespace

// --- cell -------------------------------------------------------------------------------------------

UIChangeHeroItem::~UIChangeHeroItem() = default;

// A handle added to the cell must be visited here as well, or the visitor does not see it.
void UIChangeHeroItem::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(背景);
    visit(背景灰度);
    visit(英雄图标);
    visit(英雄灰度图标);
    visit(未解锁);
    visit(名字);
}

// The button is looked up on the cell's own game object, so the listener's raw this refers to a
// component of that same object.
void UIChangeHeroItem::Awake() {
    if (const auto button = GetGameObject()->GetComponent<engine::ui::Button>()) {
        button->onClick.AddListener([this] { Select(); });
    }
}

void UIChangeHeroItem::SetData(HeroType heroType, int level) {
    英雄类型 = heroType;
    解锁 = level > 0;
    // Cells are reused between openings, so a hint left on by an earlier tap is cleared here.
    if (未解锁) {
        未解锁->SetActive(false);
    }
    std::string icon;
    if (const auto tmpl = PerformHero::LoadPerformHeroByHeroType(heroType)) {
        // The template's icon is a sprite on a child of the hero that the world never draws; the
        // interface draws the same picture by its resource path.
        if (tmpl->icon()) {
            if (const auto picture = tmpl->icon()->GetComponent<engine::SpriteRenderer>();
                picture && picture->GetSprite()) {
                icon = std::string(HeroTemplates::kIconFolder) + std::string(HeroTypeName(heroType));
            }
        }
    }
    // One pair of background and icon is on and the other off, so a reused cell can change from
    // locked to unlocked without leftovers.
    SetShown(背景, 解锁);
    SetShown(英雄图标, 解锁);
    SetShown(背景灰度, !解锁);
    SetShown(英雄灰度图标, !解锁);
    const auto& shownIcon = 解锁 ? 英雄图标 : 英雄灰度图标;
    // The path is empty when the hero has no template or its icon has no sprite; the image then
    // keeps the sprite it has.
    if (shownIcon && !icon.empty()) {
        shownIcon->SetSprite(icon);
    }
    if (名字) {
        名字->SetText(PerformHero::GetHeroName(heroType));
        名字->SetColor(解锁 ? engine::Color::White() : engine::Color(0.6f, 0.6f, 0.6f, 1.0f));
    }
}

void UIChangeHeroItem::Select() {
    if (解锁) {
        if (const auto panel = UIChangeHero::instance()) {
            panel->OnSelect(
                engine::HandleCast<UIChangeHeroItem>(engine::Handle<engine::Object>(shared_from_this())));
        }
        return;
    }
    if (!未解锁) {
        return;
    }
    未解锁->SetActive(true);
    auto& tweens = engine::Engine::Current().GetTweens();
    // The hold below is bound to this same game object, so cancelling first drops the one an
    // earlier tap started. Otherwise a second tap 1.5 s into the hold would see its hint fade
    // after about 0.5 s instead of 2 s.
    tweens.Cancel(*GetGameObject());
    const auto self = GetGameObject();
    const auto hint = 未解锁;
    StartCoroutine(OrbUtil::FadeInWindow(hint, kHintFadeSeconds, [self, hint] {
        engine::Engine::Current().GetTweens().DelayedCall(self, kHintHoldSeconds, [self, hint] {
            // Two seconds later the cell may be gone or the panel closed. The hint then stays
            // switched on, and SetData clears it when the cell is next filled.
            if (!self || !self->IsActiveInHierarchy() || !hint) {
                return;
            }
            // The component is fetched again through the game object's handle, so the delayed call
            // does not hold a raw this.
            const auto item = self->GetComponent<UIChangeHeroItem>();
            if (item) {
                item->StartCoroutine(OrbUtil::FadeOutWindow(hint, kHintFadeSeconds, [hint] {
                    if (hint) {
                        hint->SetActive(false);
                    }
                }));
            }
        });
    }));
}

// --- panel ------------------------------------------------------------------------------------------

UIChangeHero::InitialWeaponPanel& UIChangeHero::initialWeaponPanel() {
    // Built on the first call and shared by every panel. Both functions start empty, which is why
    // Hide tests each one before calling it.
    static InitialWeaponPanel sPanel;
    return sPanel;
}

UIChangeHero::~UIChangeHero() = default;

engine::Handle<UIChangeHero> UIChangeHero::instance() {
    return sInstance;
}

void UIChangeHero::Awake() {
    sInstance = engine::HandleCast<UIChangeHero>(engine::Handle<engine::Object>(shared_from_this()));
    // The template only serves as the model for copies and must not appear as a cell itself.
    if (模板) {
        模板->GetGameObject()->SetActive(false);
    }
}

void UIChangeHero::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(选择英雄按钮);
    visit(界面);
    visit(关闭按钮);
    visit(模板);
    // The cells that Show creates are reported along with the handles of the panel itself.
    for (auto& cell : 英雄些) {
        visit(cell);
    }
}

void UIChangeHero::ShowChangeButton() {
    if (选择英雄按钮) {
        选择英雄按钮->SetActive(true);
    }
}

void UIChangeHero::HideChangeButton() {
    if (选择英雄按钮) {
        选择英雄按钮->SetActive(false);
    }
}

// Works on plain flags, without reading any state. With a player, no hero, nothing pending and an
// unlocked hero, the first test fails and the second gives false, so the panel stays; a pending
// choice turns that into true. hasPlayer guards the last case because a missing player also yields
// an empty roster, which would otherwise pass for "nothing to choose".
bool UIChangeHero::MayClose(bool hasPlayer, bool hasLiveHero, bool choicePending, bool hasUnlockedHero) {
    if ((hasPlayer && hasLiveHero) || choicePending) {
        return true;
    }
    return hasPlayer && !hasUnlockedHero;
}

void UIChangeHero::Show() {
    if (!界面) {
        return;
    }
    界面->SetActive(true);
    // Settled once for the whole opening: it decides the close button, the fade and whether an
    // empty choice must be reported.
    const bool canClose = HasLiveHero();
    if (canClose) {
        if (关闭按钮) {
            关闭按钮->SetActive(true);
        }
        StartCoroutine(OrbUtil::FadeInWindow(界面, kFadeSeconds, nullptr));
    } else {
        if (关闭按钮) {
            关闭按钮->SetActive(false);
        }
        // The forced panel appears at once. The alpha has to be set because an earlier fade-out
        // may have left the window transparent.
        OrbUtil::SetWindowAlpha(*界面, 1.0f);
    }
    if (!MyGamePlayer::instance()) {
        return;
    }
    const auto roster = Roster();
    if (!canClose && !HasUnlockedHero()) {
        // Nothing can be chosen: a panel that waits for a choice would hold the player for good.
        Util::LogError("英雄选择：没有已解锁的英雄可选");
        // This matches the last case of MayClose, so the button shown here leads to a Hide that
        // goes through.
        if (关闭按钮) {
            关闭按钮->SetActive(true);
        }
    }
    // The pool grows and is not shrunk. With 3 cells and a roster of 5, two copies are made at
    // indexes 3 and 4; if the roster later has 4 entries, cell 4 is switched off below.
    while (模板 && 英雄些.size() < roster.size()) {
        const auto parent = 模板->GetGameObject()->GetParent();
        const auto copy = engine::GameObject::Instantiate(模板->GetGameObject(), parent);
        // The size before the push is the new cell's index.
        PlaceInRow(*模板->GetGameObject(), *copy, 英雄些.size());
        英雄些.push_back(copy->GetComponent<UIChangeHeroItem>());
    }
    for (std::size_t i = 0; i < 英雄些.size(); ++i) {
        const auto& cell = 英雄些[i];
        if (!cell) {
            continue;
        }
        if (i < roster.size()) {
            // Copies are made from an inactive template, so each used cell has to be switched on.
            cell->GetGameObject()->SetActive(true);
            cell->SetData(roster[i].first, roster[i].second);
        } else {
            cell->GetGameObject()->SetActive(false);
        }
    }
}

void UIChangeHero::Hide() {
    const auto input = CombatInput::instance();
    const bool pending = input && input->选择英雄() != HeroType::None;
    if (!MayClose(static_cast<bool>(MyGamePlayer::instance()), HasLiveHero(), pending, HasUnlockedHero())) {
        return;
    }
    if (!界面) {
        return;
    }
    const auto& next = initialWeaponPanel();
    // On a handover the panel vanishes without a fade, so it does not overlap the weapon panel
    // that opens right after. An empty isCouldShow counts as no.
    if (next.isCouldShow && next.isCouldShow()) {
        界面->SetActive(false);
        if (next.show) {
            next.show();
        }
        return;
    }
    const auto root = 界面;
    // The window is deactivated only when the fade has ended; the callback holds its own handle
    // and tests it, as the window may be gone by then.
    StartCoroutine(OrbUtil::FadeOutWindow(界面, kFadeSeconds, [root] {
        if (root) {
            root->SetActive(false);
        }
    }));
}

void UIChangeHero::OnSelect(const engine::Handle<UIChangeHeroItem>& item) {
    if (!item) {
        return;
    }
    if (关闭按钮) {
        关闭按钮->SetActive(true);
    }
    if (const auto input = CombatInput::instance()) {
        // Must precede Hide: without a hero, this pending choice is what lets MayClose agree.
        input->选择英雄(item->英雄类型);
    }
    Hide();
}

// The hooks look the panel up on each call instead of capturing it, so they follow a newly created
// panel and do nothing when there is none.
void InstallHeroPickerHooks() {
    auto& hooks = CombatWindows::hooks();
    hooks.showHeroPicker = [] {
        if (const auto panel = UIChangeHero::instance()) {
            panel->Show();
        }
    };
    hooks.showChangeHeroButton = [](bool show) {
        if (const auto panel = UIChangeHero::instance()) {
            if (show) {
                panel->ShowChangeButton();
            } else {
                panel->HideChangeButton();
            }
        }
    };
}
