#pragma once

// UIRTT: the latency of the game-mode link, "延迟:{0}毫秒", refreshed every 0.5 s of real time from the
// clock sync of the local player's lockstep client. The refresh time advances by steps of 0.5 s from its
// previous value, so after a suspension the text is refreshed on every frame until it has caught up.

#include "engine/Component.h"
#include "engine/Handle.h"

#include <string>

namespace engine::ui {
class Text;
} // namespace engine::ui

class UIRTT final : public engine::Component {
public:
    static constexpr float kPeriod = 0.5f;

    ~UIRTT() override;

    engine::Handle<engine::ui::Text> 文字;
    float m_FpsNextPeriod = 0.0f;

    // The text for a round trip of `rttSeconds`: milliseconds rounded up.
    static std::string LatencyText(double rttSeconds);

protected:
    void Start() override;
    void Update() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};
