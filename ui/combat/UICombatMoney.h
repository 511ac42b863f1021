#pragma once

// UICombatMoney: the local player's money in a match, polled every 0.1 s, with a pop-up beside the
// amount that rises in showing a gain ("+30") or a loss ("-50") and then rises on, fading out. The
// pop-up is decoration: it takes no pointers, so the controls under it stay pressable while it sits at
// opacity 0 over them.

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"

#include <functional>

namespace engine::ui {
class Text;
} // namespace engine::ui

class UICombatMoney final : public engine::Component {
public:
    static constexpr float kPollSeconds = 0.1f;
    static constexpr float kMoveSeconds = 0.2f;
    static constexpr float kHoldSeconds = 1.0f;
    static constexpr float kRise = 20.0f;

    // The colours of a gain (the game currency's) and of a loss (the shortage colour). The currency
    // colour lookup fills them when it is built in; until then these defaults serve.
    struct Colors {
        std::function<engine::Color()> gameCurrency;
        std::function<engine::Color()> noEnough;
    };
    static Colors& colors();
    static engine::Color GameCurrencyColor();
    static engine::Color NoEnoughColor();

    ~UICombatMoney() override;

    engine::Handle<engine::ui::Text> 钱;
    engine::Handle<engine::ui::Text> 钱变化;
    int mLastMoney = 0;
    float mLastUpdateTime = 0.0f;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    // The local player's money now; false when the player or the match is missing.
    static bool ReadMoney(int& money);
    void ShowChange(int money);
};
