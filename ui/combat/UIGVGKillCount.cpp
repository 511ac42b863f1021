/*
 * Copies both camps' kill counts from the running match into two texts, ordered by the local
 * player's camp. Run waits until the player exists, then polls the counts every kPeriod seconds
 * until the player is gone, and nothing here starts it again. Update works apart from it and only
 * decides each frame whether the panel is shown.
 */
#include "ui/combat/UIGVGKillCount.h"

#include "client/MyGVG.h"
#include "client/MyGamePlayer.h"
#include "combat/match/GVG.h"
#include "combat/match/GamePlayer.h"
#include "engine/GameObject.h"
#include "engine/WaitForSeconds.h"
#include "engine/ui/Graphic.h"
#include "ui/combat/CoveringPanels.h"

#include <fmt/format.h>

namespace {

bool PlayerPresent() {
    const auto me = MyGamePlayer::instance();
    return me && me->gamePlayer();
}

} // namespace

UIGVGKillCount::~UIGVGKillCount() = default;

// The width is a minimum: 7 gives "07", while 123 stays "123".
std::string UIGVGKillCount::CountText(int kills) {
    return fmt::format("{0:02}", kills);
}

void UIGVGKillCount::Start() {
    StartCoroutine(Run(), "Run");
}

void UIGVGKillCount::Update() {
    // The camps' score belongs to the team match: the tutorial has none to show.
    if (界面) {
        const auto controller = MyGVG::instance();
        界面->SetActive(controller && controller->gvg() && !CoveringPanels::AnyShown());
    }
}

engine::Routine UIGVGKillCount::Run() {
    while (!PlayerPresent()) {
        co_yield nullptr;
    }
    while (PlayerPresent()) {
        const auto controller = MyGVG::instance();
        const auto gvg = controller ? controller->gvg() : nullptr;
        // A missing match skips this pass only; the loop keeps polling and picks up a match that
        // appears later.
        if (gvg && 我方击杀 && 敌方击杀) {
            const CampId camp = MyGamePlayer::instance()->gamePlayer()->campId();
            if (camp == CampId::CampA) {
                我方击杀->SetText(CountText(gvg->campAKillCount()));
                敌方击杀->SetText(CountText(gvg->campBKillCount()));
            } else if (camp == CampId::CampB) {
                我方击杀->SetText(CountText(gvg->campBKillCount()));
                敌方击杀->SetText(CountText(gvg->campAKillCount()));
            } else {
                // With neither camp there is no own side to put first, so both texts fall back to
                // zero.
                我方击杀->SetText("00");
                敌方击杀->SetText("00");
            }
        }
        co_yield engine::WaitForSeconds(kPeriod);
    }
}

void UIGVGKillCount::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(界面);
    visit(我方击杀);
    visit(敌方击杀);
}
