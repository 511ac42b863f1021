#pragma once

// UIGVGKillTip: the milestone banner of the team match. Each time the leading camp's kills reach a new
// multiple of ten, a banner with both camps' kills (the local player's camp first) slides in from the
// left, stays 2 s and slides out to the right. A score of 0 to 0 shows nothing; a milestone skipped in
// one frame (9 to 11) is not shown. The counts are the team match's (MyGVG): in the tutorial, which has
// none, the banner never shows.
//
// Main thread only.

#include "combat/CampId.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
} // namespace engine
namespace engine::ui {
class Text;
} // namespace engine::ui

class UIGVGKillTip final : public engine::Component {
public:
    static constexpr int kStep = 10;
    static constexpr float kSlide = 140.0f;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kStaySeconds = 2.0f;

    ~UIGVGKillTip() override;

    engine::Handle<engine::GameObject> 界面;
    engine::Handle<engine::ui::Text> 我方击杀;
    engine::Handle<engine::ui::Text> 敌方击杀;

    // The highest milestone shown so far; 1 at the start, so that 0 to 0 is none.
    int lastMax = 1;

    // One look at the camps' kills: at a new milestone, fills the texts for `myCamp`, shows the banner
    // and slides it in, and answers true.
    bool CheckMilestone(int campAKills, int campBKills, CampId myCamp);
    // Slides the banner out to the right and hides it when the slide ends.
    void SlideOut();

protected:
    void Start() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine Run();
};
