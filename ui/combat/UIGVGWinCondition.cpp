/*
 * Writes the match rule once in Awake and keeps it disabled until the hero picker opens. Run then
 * waits for the picker to close and deactivates its own object, so reopening the picker does not
 * bring the rule back.
 */
#include "ui/combat/UIGVGWinCondition.h"

#include "combat/match/GVG.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "ui/combat/UIChangeHero.h"

#include <fmt/format.h>

namespace {

// A missing picker or panel counts as closed, so losing the picker also ends Run's second wait.
bool PickerOpen() {
    const auto picker = UIChangeHero::instance();
    return picker && picker->界面 && picker->界面->IsActiveInHierarchy();
}

} // namespace

UIGVGWinCondition::~UIGVGWinCondition() = default;

// Integer division drops the rest: 330 seconds reads as 5 minutes.
std::string UIGVGWinCondition::ConditionText(int matchSeconds) {
    return fmt::format("<color=#FFB900FF>{0}</color>分钟内击倒人数多的一方获胜", matchSeconds / 60);
}

void UIGVGWinCondition::Awake() {
    if (胜利条件) {
        胜利条件->SetText(ConditionText(GVG::common().一局时间.AsInt()));
        胜利条件->SetEnabled(false);
    }
}

void UIGVGWinCondition::Start() {
    StartCoroutine(Run(), "Run");
}

engine::Routine UIGVGWinCondition::Run() {
    while (!PickerOpen()) {
        co_yield nullptr;
    }
    if (胜利条件) {
        胜利条件->SetEnabled(true);
    }
    while (PickerOpen()) {
        co_yield nullptr;
    }
    GetGameObject()->SetActive(false);
}

void UIGVGWinCondition::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(胜利条件);
}
