#include "ui/menus/UIHeroUpgrade.h"

#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"
#include "gamedata/HeroLevelCsv.h"
#include "gamedata/ItemCsv.h"
#include "ui/menus/UIItemQuality.h"

#include <fmt/format.h>

#include <exception>

namespace {

engine::Handle<UIHeroUpgrade> sInstance;
constexpr const char* kFadeRoutine = "fade";

} // namespace

engine::Handle<UIHeroUpgrade> UIHeroUpgrade::instance() {
    return sInstance;
}

void UIHeroUpgrade::Awake() {
    sInstance = GetComponent<UIHeroUpgrade>();
}

void UIHeroUpgrade::Show(int id, int oldLevel, int currentLevel) {
    if (const auto window = instance()) {
        window->ShowThis(id, oldLevel, currentLevel);
    } else {
        Util::LogError("UIHeroUpgrade: no upgrade pop-up in this scene");
    }
}

void UIHeroUpgrade::Hide() {
    if (const auto window = instance()) {
        window->HideThis();
    }
}

void UIHeroUpgrade::ShowThis(int id, int oldLevel, int currentLevel) {
    StopCoroutine(kFadeRoutine);
    界面->SetActive(true);
    StartCoroutine(OrbUtil::FadeInWindow(界面, kFadeTime, nullptr), kFadeRoutine);
    const ItemCsv::ItemData* item = ItemCsv::GetItemData(id);
    if (item != nullptr) {
        名字->SetText(item->name);
        背景->SetSprite(UIItemQuality::GetQuality(static_cast<int>(item->quality)));
        背景->SetColor(UIItemQuality::GetQualityColor(static_cast<int>(item->quality)));
    }
    等级->SetText(fmt::format("{0}级", currentLevel));

    std::shared_ptr<const HeroLevelCsv> table;
    try {
        table = HeroLevelCsv::GetHeroLevelCfg(id);
    } catch (const std::exception& e) {
        Util::LogException(e);
    }
    const UnitLevelCsvData* before = table ? table->GetLevelData(oldLevel) : nullptr;
    const UnitLevelCsvData* after = table ? table->GetLevelData(currentLevel) : nullptr;
    if (before == nullptr || after == nullptr) {
        Util::LogError(fmt::format("UIHeroUpgrade: hero {0} has no level row {1}; no statistics shown", id,
                                   before == nullptr ? oldLevel : currentLevel));
        属性->SetData({}, {}, {});
        return;
    }
    属性->SetData(table->valueNames(), before->values, after->values);
    // Only what changed stays.
    for (const auto& row : 属性->属性) {
        if (row && row->加数值 && row->加数值->GetText().empty()) {
            row->GetGameObject()->SetActive(false);
        }
    }
}

void UIHeroUpgrade::HideThis() {
    StopCoroutine(kFadeRoutine);
    const auto window = 界面;
    StartCoroutine(OrbUtil::FadeOutWindow(界面, kFadeTime,
                                          [window] {
                                              if (window) {
                                                  window->SetActive(false);
                                              }
                                          }),
                   kFadeRoutine);
}

void UIHeroUpgrade::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(界面);
    visit(名字);
    visit(背景);
    visit(图标);
    visit(等级);
    visit(属性);
}
