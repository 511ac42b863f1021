/*
 * Shows a row of weapon cells and passes the tapped one to the combat input. The hero picker
 * reaches the panel through the callbacks set by InstallInitialWeaponHooks; Show then collects the
 * unlocked weapons, enlarges the reused pool of cells where needed and fills it in price order. A
 * tap runs from the cell's button through Select to the panel's OnSelect, using the shared
 * instance that Awake sets. Hide fades the window first and deactivates it when the fade ends.
 */
#include "ui/combat/UISelectInitialWeapon.h"

#include "client/CombatInput.h"
#include "client/MyGamePlayer.h"
#include "client/PerformWeapon.h"
#include "combat/Weapon.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/PlayerRTData.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"
#include "net/lockstep/MyGameMode.h"
#include "ui/combat/UIChangeHero.h"

#include <algorithm>
#include <string>

namespace {

engine::Handle<UISelectInitialWeapon> sInstance;

int TemplatePrice(WeaponType type) {
    const auto weapon = Weapon::GetWeaponTemplateByType(type);
    // A type without a template counts as price 0, so it sorts with the cheapest.
    return weapon ? weapon->price() : 0;
}

// The copies follow the template left to right at its width and a small gap.
void PlaceInRow(const engine::GameObject& model, engine::GameObject& copy, std::size_t index) {
    const auto from = model.GetComponent<engine::ui::RectTransform>();
    const auto to = copy.GetComponent<engine::ui::RectTransform>();
    copy.SetName("武器" + std::to_string(index));
    if (from && to) {
        // With a template 80 wide at x = 10 the pitch is 90, so index 2 lands at x = 190. Index 0
        // lands on the template's own place, which is free because Awake hides the template.
        const float pitch = from->GetSizeDelta().x + 10.0f;
        const auto at = from->GetAnchoredPosition();
        to->SetAnchoredPosition({at.x + pitch * static_cast<float>(index), at.y});
    }
}

} // namespace

// --- cell -------------------------------------------------------------------------------------------

UISelectInitialWeaponItem::~UISelectInitialWeaponItem() = default;

void UISelectInitialWeaponItem::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(武器图标);
    visit(武器名字);
}

void UISelectInitialWeaponItem::Awake() {
    if (const auto button = GetGameObject()->GetComponent<engine::ui::Button>()) {
        button->onClick.AddListener([this] { Select(); });
    }
}

void UISelectInitialWeaponItem::SetData(WeaponType weaponType) {
    // Stored before the widget checks because OnSelect reads it: a cell without a label or icon
    // still carries its weapon.
    武器类型 = weaponType;
    if (武器名字) {
        武器名字->SetText(PerformWeapon::GetWeaponName(weaponType));
    }
    if (!武器图标) {
        return;
    }
    if (const auto perform = PerformWeapon::LoadPerformWeapon(weaponType)) {
        if (!perform->weaponIcon().empty()) {
            武器图标->SetSprite(perform->weaponIcon());
        }
    }
}

void UISelectInitialWeaponItem::Select() {
    if (const auto panel = UISelectInitialWeapon::instance()) {
        panel->OnSelect(engine::HandleCast<UISelectInitialWeaponItem>(
            engine::Handle<engine::Object>(shared_from_this())));
    }
}

// --- panel ------------------------------------------------------------------------------------------

UISelectInitialWeapon::~UISelectInitialWeapon() = default;

engine::Handle<UISelectInitialWeapon> UISelectInitialWeapon::instance() {
    return sInstance;
}

void UISelectInitialWeapon::Awake() {
    sInstance = engine::HandleCast<UISelectInitialWeapon>(engine::Handle<engine::Object>(shared_from_this()));
    if (模板) {
        模板->GetGameObject()->SetActive(false);
    }
}

void UISelectInitialWeapon::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(界面);
    visit(模板);
    for (auto& cell : 武器些) {
        visit(cell);
    }
}

bool UISelectInitialWeapon::IsCouldShow() {
    const auto player = MyGamePlayer::instance();
    const auto mode = MyGameMode::instance();
    if (!player || !player->gamePlayer() || !mode || !mode->gameMode()) {
        return false;
    }
    const auto data = mode->gameMode()->GetPlayerRTData(player->gamePlayer());
    // Missing match data counts as "cannot show", the same as a weapon already taken.
    return data && !data->isSelectInitialWeapon;
}

void UISelectInitialWeapon::Show() {
    if (!界面 || !IsCouldShow()) {
        return;
    }
    std::vector<WeaponType> types;
    // IsCouldShow has just confirmed the player and its gamePlayer, so the chain is followed
    // without further tests.
    for (const auto& [type, level] : MyGamePlayer::instance()->gamePlayer()->weaponDatas()) {
        // Level 0 marks a weapon that is still locked.
        if (level != 0) {
            types.push_back(type);
        }
    }
    if (types.empty()) {
        // Nothing can be chosen: a panel without a close would hold the player for good.
        Util::LogError("初始武器选择：没有已解锁的武器可选");
        界面->SetActive(false);
        return;
    }
    界面->SetActive(true);
    mChosen = false;
    // An earlier Hide faded this same window, so its opacity has to be restored before it can be
    // seen again.
    OrbUtil::SetWindowAlpha(*界面, 1.0f);
    // The pool only grows. After a showing with five weapons, one with three creates nothing and
    // the loop below switches the last two cells off.
    while (模板 && 武器些.size() < types.size()) {
        const auto parent = 模板->GetGameObject()->GetParent();
        const auto copy = engine::GameObject::Instantiate(模板->GetGameObject(), parent);
        // A copy without the cell component still adds an empty handle, so the size advances and
        // this loop ends; the fill loop skips such entries.
        武器些.push_back(copy->GetComponent<UISelectInitialWeaponItem>());
        PlaceInRow(*模板->GetGameObject(), *copy, 武器些.size() - 1);
    }
    // Stable, so weapons of equal price keep the order of weaponDatas: prices 300, 100, 300 become
    // 100, then the first 300, then the second.
    std::stable_sort(types.begin(), types.end(),
                     [](WeaponType a, WeaponType b) { return TemplatePrice(a) < TemplatePrice(b); });
    for (std::size_t i = 0; i < 武器些.size(); ++i) {
        const auto& cell = 武器些[i];
        if (!cell) {
            continue;
        }
        cell->GetGameObject()->SetActive(i < types.size());
        if (i < types.size()) {
            cell->SetData(types[i]);
        }
    }
}

void UISelectInitialWeapon::Hide() {
    if (!界面) {
        return;
    }
    // The callback holds its own handle to the window and tests it again, since the window may be
    // gone by the time the fade ends.
    const auto root = 界面;
    StartCoroutine(OrbUtil::FadeOutWindow(界面, kFadeSeconds, [root] {
        if (root) {
            root->SetActive(false);
        }
    }));
}

void UISelectInitialWeapon::OnSelect(const engine::Handle<UISelectInitialWeaponItem>& item) {
    if (!item || mChosen) {
        return;
    }
    // Set before Hide because the cells stay on screen during the fade; Show clears it for the
    // next choice.
    mChosen = true;
    if (const auto input = CombatInput::instance()) {
        input->选择初始武器(item->武器类型);
    }
    Hide();
}

// Both callbacks look the panel up when they are called, so they can be installed before a panel
// exists. With no panel, isCouldShow answers false and show does nothing.
void InstallInitialWeaponHooks() {
    auto& next = UIChangeHero::initialWeaponPanel();
    next.isCouldShow = [] {
        return UISelectInitialWeapon::instance() && UISelectInitialWeapon::IsCouldShow();
    };
    next.show = [] {
        if (const auto panel = UISelectInitialWeapon::instance()) {
            panel->Show();
        }
    };
}
