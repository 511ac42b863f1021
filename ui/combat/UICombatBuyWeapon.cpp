/*
 * Fills a pooled row of weapon cells sorted by price and turns a tap into a pending purchase. Each
 * cell keeps its price, rechecks the match money every few frames to colour it, and checks the
 * money again when tapped. An affordable tap goes from the cell's Select to the shop's OnSelect,
 * which writes the purchase to the combat input and calls Hide. Show and Hide share a closing flag
 * and a generation counter, which keep an old fade-out from closing a reopened shop.
 */
#include "ui/combat/UICombatBuyWeapon.h"

#include "client/CombatInput.h"
#include "client/CombatWindows.h"
#include "client/MyGamePlayer.h"
#include "client/PerformWeapon.h"
#include "combat/Weapon.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/PlayerRTData.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "foundation/OrbUtil.h"
#include "net/lockstep/MyGameMode.h"
#include "ui/menus/UICurrencyColor.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

engine::Handle<UICombatBuyWeapon> sInstance;

const engine::Color kLockedGrey{0.5f, 0.5f, 0.5f, 1.0f};

// A weapon without a template counts as price 0, so it sorts to the front of the row.
int TemplatePrice(WeaponType type) {
    const auto weapon = Weapon::GetWeaponTemplateByType(type);
    return weapon ? weapon->price() : 0;
}

// An empty result tells SetData to leave the cell's sprite alone.
std::string WeaponIcon(WeaponType type) {
    const auto perform = PerformWeapon::LoadPerformWeapon(type);
    return perform ? perform->weaponIcon() : std::string();
}

void SetTextColor(const engine::Handle<engine::ui::Text>& text, const engine::Color& color) {
    if (text) {
        text->SetColor(color);
    }
}

// The copies follow the template left to right at its width and a small gap.
void PlaceInRow(const engine::GameObject& model, engine::GameObject& copy, std::size_t index) {
    const auto from = model.GetComponent<engine::ui::RectTransform>();
    const auto to = copy.GetComponent<engine::ui::RectTransform>();
    copy.SetName("武器" + std::to_string(index));
    if (from && to) {
        // With a template 100 wide at x = 20, the pitch is 110 and copy 3 sits at 20 + 110 * 3 =
        // 350.
        const float pitch = from->GetSizeDelta().x + 10.0f;
        const auto at = from->GetAnchoredPosition();
        to->SetAnchoredPosition({at.x + pitch * static_cast<float>(index), at.y});
    }
}

} // namespace

// On false, money is left untouched, so callers must test the result before trusting the number.
bool LocalMatchMoney(int& money) {
    const auto player = MyGamePlayer::instance();
    const auto mode = MyGameMode::instance();
    if (!player || !player->gamePlayer() || !mode || !mode->gameMode()) {
        return false;
    }
    const auto data = mode->gameMode()->GetPlayerRTData(player->gamePlayer());
    if (!data) {
        return false;
    }
    money = data->money;
    return true;
}

// --- cell -------------------------------------------------------------------------------------------

UICombatBuyWeaponItem::~UICombatBuyWeaponItem() = default;

void UICombatBuyWeaponItem::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(武器图标);
    visit(武器灰度图标);
    visit(武器名字);
    visit(武器价格图标);
    visit(武器价格);
    visit(未解锁);
}

void UICombatBuyWeaponItem::Awake() {
    if (const auto button = GetGameObject()->GetComponent<engine::ui::Button>()) {
        button->onClick.AddListener([this] { Select(); });
    }
}

void UICombatBuyWeaponItem::SetData(WeaponType weaponType, int level) {
    武器类型 = weaponType;
    解锁 = level > 0;
    // The cell may be reused with its hint still on from an earlier opening.
    if (未解锁) {
        未解锁->SetActive(false);
    }
    if (武器名字) {
        武器名字->SetText(PerformWeapon::GetWeaponName(weaponType));
    }
    // Kept as a number because CheckMoney and Select compare the money against it.
    i武器价格 = TemplatePrice(weaponType);
    if (武器价格) {
        武器价格->SetText(std::to_string(i武器价格));
    }
    // Exactly one of the two icons is chosen to show; the other is switched off first, since a
    // reused cell may have had it on.
    const auto& shown = 解锁 ? 武器图标 : 武器灰度图标;
    const auto& hidden = 解锁 ? 武器灰度图标 : 武器图标;
    if (hidden) {
        hidden->GetGameObject()->SetActive(false);
    }
    if (shown) {
        shown->GetGameObject()->SetActive(true);
        const std::string icon = WeaponIcon(weaponType);
        if (!icon.empty()) {
            shown->SetSprite(icon);
        }
    }
    const engine::Color priceColor = 解锁 ? UICurrencyColor::GetGameCurrencyColor() : kLockedGrey;
    SetTextColor(武器名字, 解锁 ? engine::Color::White() : kLockedGrey);
    SetTextColor(武器价格图标, priceColor);
    SetTextColor(武器价格, priceColor);
    // Zero means "not checked yet", so the CheckMoney call below is not held back by the frame
    // limit and the right colour is there from the start.
    mLastFrame = 0;
    CheckMoney();
}

void UICombatBuyWeaponItem::Update() {
    CheckMoney();
}

void UICombatBuyWeaponItem::CheckMoney() {
    // Locked cells keep the grey that SetData gave them.
    if (!解锁 || 武器类型 == WeaponType::None) {
        return;
    }
    const int frame = engine::Engine::Current().GetTime().GetFrameCount();
    // After a check at frame 100, frames 101 to 105 return here and frame 106 checks again.
    if (mLastFrame != 0 && frame - mLastFrame < kCheckEveryFrames) {
        return;
    }
    mLastFrame = frame;
    int money = 0;
    const bool known = LocalMatchMoney(money);
    // Unknown money shows the normal colour, although Select refuses the purchase in that case.
    // Money equal to the price is enough: at a price of 300, 300 passes and 299 shows the
    // shortage.
    const engine::Color color = known && money < i武器价格 ? UICurrencyColor::GetNoEnoughColor()
                                                           : UICurrencyColor::GetGameCurrencyColor();
    SetTextColor(武器价格图标, color);
    SetTextColor(武器价格, color);
}

void UICombatBuyWeaponItem::Select() {
    if (解锁) {
        int money = 0;
        // The money is read afresh, because the colour on display can be several frames old.
        if (!LocalMatchMoney(money) || money < i武器价格) {
            return; // the price already shows the shortage colour
        }
        if (const auto shop = UICombatBuyWeapon::instance()) {
            shop->OnSelect(engine::HandleCast<UICombatBuyWeaponItem>(
                engine::Handle<engine::Object>(shared_from_this())));
        }
        return;
    }
    if (!未解锁) {
        return;
    }
    未解锁->SetActive(true);
    // Drops the hold that an earlier tap bound to this object, so that it cannot fade the hint
    // early after a new tap.
    engine::Engine::Current().GetTweens().Cancel(*GetGameObject());
    const auto self = GetGameObject();
    const auto hint = 未解锁;
    StartCoroutine(OrbUtil::FadeInWindow(hint, kHintFadeSeconds, [self, hint] {
        engine::Engine::Current().GetTweens().DelayedCall(self, kHintHoldSeconds, [self, hint] {
            // The shop may have closed during the hold; the hint is then left on and SetData
            // switches it off at the next opening.
            if (!self || !self->IsActiveInHierarchy() || !hint) {
                return;
            }
            if (const auto item = self->GetComponent<UICombatBuyWeaponItem>()) {
                // The fade-out runs on the component found now, and the hint is deactivated only
                // once it has faded.
                item->StartCoroutine(OrbUtil::FadeOutWindow(hint, kHintFadeSeconds, [hint] {
                    if (hint) {
                        hint->SetActive(false);
                    }
                }));
            }
        });
    }));
}

// --- shop -------------------------------------------------------------------------------------------

UICombatBuyWeapon::~UICombatBuyWeapon() = default;

engine::Handle<UICombatBuyWeapon> UICombatBuyWeapon::instance() {
    return sInstance;
}

void UICombatBuyWeapon::Awake() {
    sInstance = engine::HandleCast<UICombatBuyWeapon>(engine::Handle<engine::Object>(shared_from_this()));
    // The template is a model for copies and stays out of the row.
    if (模板) {
        模板->GetGameObject()->SetActive(false);
    }
}

void UICombatBuyWeapon::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(买武器按钮);
    visit(界面);
    visit(模板);
    for (auto& cell : 武器些) {
        visit(cell);
    }
}

void UICombatBuyWeapon::ShowBuyButton() {
    if (买武器按钮) {
        买武器按钮->SetActive(true);
    }
}

void UICombatBuyWeapon::HideBuyButton() {
    if (买武器按钮) {
        买武器按钮->SetActive(false);
    }
}

void UICombatBuyWeapon::Show() {
    if (!界面) {
        return;
    }
    // A fade-out still running from the last close must not deactivate the reopened shop.
    mHiding = false;
    // Makes the callback of an earlier Hide stale. If that Hide took number 5, this raises the
    // counter to 6, and the callback finds 5 != 6 and returns without touching the window.
    ++mFadeGeneration;
    界面->SetActive(true);
    const auto player = MyGamePlayer::instance();
    if (player && player->gamePlayer()) {
        std::vector<std::pair<WeaponType, int>> roster;
        for (const auto& [type, level] : player->gamePlayer()->weaponDatas()) {
            roster.emplace_back(type, static_cast<int>(level));
        }
        // Weapons of equal price keep the order in which weaponDatas() gave them, so the row does
        // not depend on how the sort treats ties.
        std::stable_sort(roster.begin(), roster.end(), [](const auto& a, const auto& b) {
            return TemplatePrice(a.first) < TemplatePrice(b.first);
        });
        // Only the missing cells are created; those from earlier openings are filled again below,
        // and surplus ones are switched off.
        while (模板 && 武器些.size() < roster.size()) {
            const auto parent = 模板->GetGameObject()->GetParent();
            const auto copy = engine::GameObject::Instantiate(模板->GetGameObject(), parent);
            武器些.push_back(copy->GetComponent<UICombatBuyWeaponItem>());
            // The cell is already in the list, so its index is the size minus one.
            PlaceInRow(*模板->GetGameObject(), *copy, 武器些.size() - 1);
        }
        for (std::size_t i = 0; i < 武器些.size(); ++i) {
            const auto& cell = 武器些[i];
            if (!cell) {
                continue;
            }
            cell->GetGameObject()->SetActive(i < roster.size());
            if (i < roster.size()) {
                cell->SetData(roster[i].first, roster[i].second);
            }
        }
    }
    // Runs even without a local player; the shop then opens with its cells as they were.
    StartCoroutine(OrbUtil::FadeInWindow(界面, kFadeSeconds, nullptr));
}

void UICombatBuyWeapon::Hide() {
    // A call during a running fade is ignored, so the fade is not restarted and the counter stays
    // as the running callback expects it.
    if (!界面 || !界面->IsActiveSelf() || mHiding) {
        return;
    }
    mHiding = true;
    // The callback remembers this number and acts only if no later Show has raised the counter.
    const int generation = ++mFadeGeneration;
    const auto root = 界面;
    const auto self =
        engine::HandleCast<UICombatBuyWeapon>(engine::Handle<engine::Object>(shared_from_this()));
    StartCoroutine(OrbUtil::FadeOutWindow(界面, kFadeSeconds, [root, self, generation] {
        // A stale callback must leave mHiding alone too, since the flag now belongs to the
        // reopened shop or to a later Hide.
        if (!self || self->mFadeGeneration != generation) {
            return;
        }
        if (root) {
            root->SetActive(false);
        }
        // Cleared only after the window is off, so the shop refuses choices for the whole fade.
        self->mHiding = false;
    }));
}

void UICombatBuyWeapon::OnSelect(const engine::Handle<UICombatBuyWeaponItem>& item) {
    // A shop on its way out still takes presses during its fade; a second tap there would queue a
    // second purchase in the next frame.
    if (!item || mHiding) {
        return;
    }
    if (const auto input = CombatInput::instance()) {
        input->买武器(item->武器类型);
    }
    // Sets mHiding at once, before the fade has run, so the next press already fails the test
    // above.
    Hide();
}

// The shop is looked up on each call, so the hook follows the current match's shop and does
// nothing when there is none.
void InstallBuyWeaponHooks() {
    auto& hooks = CombatWindows::hooks();
    hooks.showBuyWeaponButton = [](bool show) {
        if (const auto shop = UICombatBuyWeapon::instance()) {
            if (show) {
                shop->ShowBuyButton();
            } else {
                shop->HideBuyButton();
            }
        }
    };
}
