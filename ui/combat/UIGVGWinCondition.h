#pragma once

// UIGVGWinCondition: the rule of the team match (the side that knocks down more opponents within the
// match time wins), shown while the hero picker is open for the first time and then removed for good.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"

#include <string>

namespace engine::ui {
class Text;
} // namespace engine::ui

class UIGVGWinCondition final : public engine::Component {
public:
    ~UIGVGWinCondition() override;

    engine::Handle<engine::ui::Text> 胜利条件;

    // The rule for a match of `matchSeconds` (whole minutes, rounded down).
    static std::string ConditionText(int matchSeconds);

protected:
    void Awake() override;
    void Start() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine Run();
};
