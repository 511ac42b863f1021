/*
 * Fills and fades the pop-ups for newly unlocked and upgraded items. A static Show goes through
 * ShowIn to the instance that Awake stored, whose ShowThis calls Open; Open switches the window
 * on, starts the fade and fills the shared widgets. Kind() decides whether icon, name and level
 * table come from the hero or the weapon roster. Upgrades then add the level and the changed
 * statistics, which needs Open to have run first.
 */
#include "ui/menus/UIUnitPopups.h"

#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"
#include "gamedata/ItemCsv.h"
#include "gamedata/UnitLevelCsv.h"
#include "ui/menus/RosterKind.h"
#include "ui/menus/UIItemQuality.h"

#include <fmt/format.h>

#include <exception>
#include <string_view>

namespace {

// Both fades run under this name, so stopping it ends whichever is in progress.
constexpr const char* kFadeRoutine = "fade";

// Empty until the Awake of the class has run, which is why ShowIn and HideIn test them.
engine::Handle<UIHeroUnlocked> sHeroUnlocked;
engine::Handle<UIWeaponUnlocked> sWeaponUnlocked;
engine::Handle<UIWeaponUpgrade> sWeaponUpgrade;

} // namespace

void UIUnitPopup::Open(int id) {
    // A fade-out still running would end by switching off the window that is being reopened here,
    // so it is stopped first.
    StopCoroutine(kFadeRoutine);
    界面->SetActive(true);
    StartCoroutine(OrbUtil::FadeInWindow(界面, kFadeTime, nullptr), kFadeRoutine);
    const ItemCsv::ItemData* item = nullptr;
    // A failed lookup is logged and leaves `item` null: the frame then keeps its former look,
    // while icon and name are still asked of Kind().
    try {
        item = ItemCsv::GetItemData(id);
    } catch (const std::exception& e) {
        Util::LogException(e);
    }
    if (item != nullptr && 背景) {
        const int quality = static_cast<int>(item->quality);
        背景->SetSprite(UIItemQuality::GetQuality(quality));
        背景->SetColor(UIItemQuality::GetQualityColor(quality));
    }
    if (图标) {
        图标->SetSprite(Kind().Icon(id));
    }
    if (名字) {
        名字->SetText(Kind().DisplayName(id));
    }
}

void UIUnitPopup::HideThis() {
    StopCoroutine(kFadeRoutine);
    // The callback runs when the fade is over and captures a copy of the handle, tested before
    // use, so it needs neither `this` nor a window that still exists.
    const auto window = 界面;
    StartCoroutine(OrbUtil::FadeOutWindow(界面, kFadeTime,
                                          [window] {
                                              if (window) {
                                                  window->SetActive(false);
                                              }
                                          }),
                   kFadeRoutine);
}

void UIUnitPopup::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(界面);
    visit(背景);
    visit(图标);
    visit(名字);
}

void UIUnitUpgrade::ShowThis(int id, int oldLevel, int currentLevel) {
    Open(id);
    等级->SetText(fmt::format("{0}级", currentLevel));
    // A missing table leaves both rows null and so ends in the same branch as a missing level.
    const auto table = Kind().LevelTable(id);
    const UnitLevelCsvData* before = table ? table->GetLevelData(oldLevel) : nullptr;
    const UnitLevelCsvData* after = table ? table->GetLevelData(currentLevel) : nullptr;
    if (before == nullptr || after == nullptr) {
        // Names the first row that is missing: for a step from 3 to 4 it logs 4 if only that row
        // is absent, but 3 if both are.
        Util::LogError(fmt::format("{0}: item {1} has no level row {2}; no statistics shown", GetName(), id,
                                   before == nullptr ? oldLevel : currentLevel));
        // Empty lists are passed so that no figures of an item shown earlier remain.
        属性->SetData({}, {}, {});
        return;
    }
    属性->SetData(table->valueNames(), before->values, after->values);
    // Only what changed stays.
    for (const auto& row : 属性->属性) {
        // Has to follow SetData, since it reads the text of 加数值: an empty one marks a value
        // without a change. Rows that lack this text widget are left as they are.
        if (row && row->加数值 && row->加数值->GetText().empty()) {
            row->GetGameObject()->SetActive(false);
        }
    }
}

void UIUnitUpgrade::VisitReferences(engine::ReferenceVisitor& visit) {
    // The base lists the four shared handles; leaving this call out would drop them from the
    // visit.
    UIUnitPopup::VisitReferences(visit);
    visit(等级);
    visit(属性);
}

namespace {

// Passes the arguments on in order to the window's own ShowThis, so one template serves both the
// unlock form (id) and the upgrade form (id and two levels). `name` is used only for the log.
template <class Window, class... Args>
void ShowIn(const engine::Handle<Window>& window, std::string_view name, Args... args) {
    if (window) {
        window->ShowThis(args...);
    } else {
        Util::LogError(fmt::format("{0}: no such pop-up in this scene", name));
    }
}

// Silent without a window, unlike ShowIn: there is nothing to close.
template <class Window>
void HideIn(const engine::Handle<Window>& window) {
    if (window) {
        window->HideThis();
    }
}

} // namespace

engine::Handle<UIHeroUnlocked> UIHeroUnlocked::instance() {
    return sHeroUnlocked;
}
void UIHeroUnlocked::Awake() {
    // If a scene held two of these, the one that wakes last would receive every Show and Hide; the
    // other two classes work alike.
    sHeroUnlocked = GetComponent<UIHeroUnlocked>();
}
const RosterKind& UIHeroUnlocked::Kind() const {
    return HeroRoster();
}
void UIHeroUnlocked::Show(int id) {
    ShowIn(instance(), "UIHeroUnlocked", id);
}
void UIHeroUnlocked::Hide() {
    HideIn(instance());
}

engine::Handle<UIWeaponUnlocked> UIWeaponUnlocked::instance() {
    return sWeaponUnlocked;
}
void UIWeaponUnlocked::Awake() {
    sWeaponUnlocked = GetComponent<UIWeaponUnlocked>();
}
const RosterKind& UIWeaponUnlocked::Kind() const {
    return WeaponRoster();
}
void UIWeaponUnlocked::Show(int id) {
    ShowIn(instance(), "UIWeaponUnlocked", id);
}
void UIWeaponUnlocked::Hide() {
    HideIn(instance());
}

engine::Handle<UIWeaponUpgrade> UIWeaponUpgrade::instance() {
    return sWeaponUpgrade;
}
void UIWeaponUpgrade::Awake() {
    sWeaponUpgrade = GetComponent<UIWeaponUpgrade>();
}
// For this class the roster also supplies the level table that ShowThis reads.
const RosterKind& UIWeaponUpgrade::Kind() const {
    return WeaponRoster();
}
void UIWeaponUpgrade::Show(int id, int oldLevel, int currentLevel) {
    // Old level before new: both are plain ints, so the compiler would not notice a swap, and the
    // pop-up would announce the old level.
    ShowIn(instance(), "UIWeaponUpgrade", id, oldLevel, currentLevel);
}
void UIWeaponUpgrade::Hide() {
    HideIn(instance());
}
