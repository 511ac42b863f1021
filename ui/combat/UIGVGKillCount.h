#pragma once

// UIGVGKillCount: the camp score of the team match: the local player's camp's kills beside the enemy
// camp's, two digits at least, refreshed every 0.1 s and hidden while a full-screen panel covers the
// match.
//
// Main thread only.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"

#include <string>

namespace engine {
class GameObject;
} // namespace engine
namespace engine::ui {
class Text;
} // namespace engine::ui

class UIGVGKillCount final : public engine::Component {
public:
    static constexpr float kPeriod = 0.1f;

    ~UIGVGKillCount() override;

    engine::Handle<engine::GameObject> 界面;
    engine::Handle<engine::ui::Text> 我方击杀;
    engine::Handle<engine::ui::Text> 敌方击杀;

    // A camp's kills as shown: at least two digits.
    static std::string CountText(int kills);

protected:
    void Start() override;
    void Update() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Routine Run();
};
