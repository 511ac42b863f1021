/*
 * Polls both camps' kills every frame and runs a banner through slide-in, stay and slide-out. Run
 * drives it: CheckMilestone decides, fills and slides in, then Run waits and calls SlideOut.
 * lastMax carries the last milestone from one look to the next, so that a score standing still
 * does not raise the banner again.
 */
#include "ui/combat/UIGVGKillTip.h"

#include "client/MyGVG.h"
#include "client/MyGamePlayer.h"
#include "combat/match/GVG.h"
#include "combat/match/GamePlayer.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/WaitForSeconds.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/OrbUtil.h"
#include "ui/combat/UIGVGKillCount.h"

#include <algorithm>

namespace {

bool PlayerPresent() {
    const auto me = MyGamePlayer::instance();
    return me && me->gamePlayer();
}

} // namespace

UIGVGKillTip::~UIGVGKillTip() = default;

void UIGVGKillTip::Start() {
    if (界面) {
        界面->SetActive(false);
    }
    StartCoroutine(Run(), "Run");
}

bool UIGVGKillTip::CheckMilestone(int campAKills, int campBKills, CampId myCamp) {
    const int max = std::max(campAKills, campBKills);
    // Starting from lastMax 1, a maximum of 0 passes the remainder test but not the second one, 9
    // fails the first, and 10 passes both. Later looks at 10 fail because lastMax is now 10; the
    // next to pass is 20.
    if (max % kStep != 0 || max <= lastMax) {
        return false;
    }
    lastMax = max;
    if (我方击杀 && 敌方击杀) {
        if (myCamp == CampId::CampA) {
            我方击杀->SetText(UIGVGKillCount::CountText(campAKills));
            敌方击杀->SetText(UIGVGKillCount::CountText(campBKills));
        } else if (myCamp == CampId::CampB) {
            我方击杀->SetText(UIGVGKillCount::CountText(campBKills));
            敌方击杀->SetText(UIGVGKillCount::CountText(campAKills));
        }
    }
    if (界面) {
        界面->SetActive(true);
    }
    OrbUtil::UIMoveX(GetGameObject()->GetComponent<engine::ui::RectTransform>(), -kSlide, 0.0f, 0.0f, 1.0f,
                     kSlideSeconds, engine::Ease::OutQuart, nullptr);
    return true;
}

void UIGVGKillTip::SlideOut() {
    // The callback holds its own copy of the handle and tests it again, because the object may be
    // gone when the slide ends.
    const auto banner = 界面;
    OrbUtil::UIMoveX(GetGameObject()->GetComponent<engine::ui::RectTransform>(), 0.0f, kSlide, 1.0f, 0.0f,
                     kSlideSeconds, engine::Ease::InQuart, [banner] {
                         if (banner) {
                             banner->SetActive(false);
                         }
                     });
}

engine::Routine UIGVGKillTip::Run() {
    while (!PlayerPresent()) {
        co_yield nullptr;
    }
    lastMax = 1;
    while (PlayerPresent()) {
        const auto controller = MyGVG::instance();
        const auto gvg = controller ? controller->gvg() : nullptr;
        if (gvg && CheckMilestone(gvg->campAKillCount(), gvg->campBKillCount(),
                                  MyGamePlayer::instance()->gamePlayer()->campId())) {
            // The stay counts from the start of the slide-in, so the banner rests for about 1.5 s
            // of the 2 s. The counts are not looked at meanwhile.
            co_yield engine::WaitForSeconds(kStaySeconds);
            SlideOut();
        }
        co_yield nullptr;
    }
}

void UIGVGKillTip::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(界面);
    visit(我方击杀);
    visit(敌方击杀);
}
