/*
 * Polls the lockstep client's round-trip time and writes it to a label. Start sets the first
 * deadline, and Update does nothing until real time has passed it.
 */
#include "ui/combat/UIRTT.h"

#include "client/MyGamePlayer.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/IMatchRules.h"
#include "engine/Engine.h"
#include "engine/ui/Graphic.h"
#include "net/lockstep/FrameSyncClient.h"
#include "net/lockstep/TimeSync.h"

#include <fmt/format.h>

#include <cmath>

namespace {
float RealNow() {
    return engine::Engine::Current().GetTime().GetRealtimeSinceStartup();
}
} // namespace

UIRTT::~UIRTT() = default;

std::string UIRTT::LatencyText(double rttSeconds) {
    // Rounding up means 0.0421 s reads as 43, and any positive delay shows at least 1.
    return fmt::format("延迟:{0}毫秒", static_cast<long long>(std::ceil(rttSeconds * 1000.0)));
}

void UIRTT::Start() {
    m_FpsNextPeriod = RealNow() + kPeriod;
}

void UIRTT::Update() {
    if (RealNow() <= m_FpsNextPeriod) {
        return;
    }
    // Advances before the checks below, so a missing client or label uses up this refresh too.
    m_FpsNextPeriod += kPeriod;
    const auto player = MyGamePlayer::instance();
    if (!player || !player->frameSyncClient() || !player->frameSyncClient()->timeSync() || !文字) {
        return;
    }
    文字->SetText(LatencyText(player->frameSyncClient()->timeSync()->rtt()));
}

void UIRTT::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(文字);
}
