/*
 * Keeps a money counter in step with the local player's match data by polling, as nothing here
 * listens for a change event. Update reads the sum through ReadMoney, writes it to 钱 and hands it
 * to ShowChange, which compares it with mLastMoney and animates the difference. OnEnable takes the
 * current sum as the baseline, so a counter switched on in mid-match does not announce the whole
 * sum as a gain.
 */
#include "ui/combat/UICombatMoney.h"

#include "client/MyGamePlayer.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/IMatchRules.h"
#include "combat/match/PlayerRTData.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/OrbUtil.h"
#include "net/lockstep/MyGameMode.h"
#include "ui/combat/UICombat.h"

#include <fmt/format.h>

#include <string>

namespace {

constexpr engine::Color kDefaultGameCurrency{1.0f, 0.84f, 0.25f, 1.0f};
constexpr engine::Color kDefaultNoEnough{1.0f, 0.25f, 0.25f, 1.0f};

float Now() {
    return engine::Engine::Current().GetTime().GetTime();
}

} // namespace

UICombatMoney::Colors& UICombatMoney::colors() {
    // Built on first use, so code that fills the two lookups during static initialisation finds it
    // ready. While a lookup is empty, the getters below fall back to the constants.
    static Colors sColors;
    return sColors;
}

engine::Color UICombatMoney::GameCurrencyColor() {
    return colors().gameCurrency ? colors().gameCurrency() : kDefaultGameCurrency;
}

engine::Color UICombatMoney::NoEnoughColor() {
    return colors().noEnough ? colors().noEnough() : kDefaultNoEnough;
}

UICombatMoney::~UICombatMoney() = default;

void UICombatMoney::Awake() {
    if (钱) {
        钱->SetText("0");
    }
    if (钱变化) {
        钱变化->SetRaycastTarget(false);
        钱变化->GetGameObject()->SetActive(false);
    }
}

void UICombatMoney::OnEnable() {
    int money = 0;
    if (ReadMoney(money)) {
        mLastMoney = money;
        if (钱) {
            钱->SetText(std::to_string(money));
        }
    }
    if (钱变化) {
        钱变化->GetGameObject()->SetActive(false);
    }
}

void UICombatMoney::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(钱);
    visit(钱变化);
}

bool UICombatMoney::ReadMoney(int& money) {
    const auto player = MyGamePlayer::instance();
    const auto holder = MyGameMode::instance();
    if (!player || !player->gamePlayer() || !holder || !holder->gameMode()) {
        return false;
    }
    const auto data = holder->gameMode()->GetPlayerRTData(player->gamePlayer());
    if (!data) {
        return false;
    }
    money = data->money;
    return true;
}

void UICombatMoney::Update() {
    const float now = Now();
    if (now - mLastUpdateTime < kPollSeconds) {
        return;
    }
    // Stamped before the read, so a failed read also waits for the next poll instead of retrying
    // every frame.
    mLastUpdateTime = now;
    int money = 0;
    if (!ReadMoney(money) || money == mLastMoney) {
        return;
    }
    if (钱) {
        钱->SetText(std::to_string(money));
    }
    // Must run before mLastMoney moves on, because it subtracts that field: 200 to 150 shows
    // "-50". Changes inside one poll merge, so +30 and -50 within it show "-20".
    ShowChange(money);
    mLastMoney = money;
}

void UICombatMoney::ShowChange(int money) {
    if (!钱变化) {
        return;
    }
    const int change = money - mLastMoney;
    if (change < 0) {
        钱变化->SetText(fmt::format("-{0}", -change));
        钱变化->SetColor(NoEnoughColor());
    } else {
        钱变化->SetText(fmt::format("+{0}", change));
        钱变化->SetColor(GameCurrencyColor());
    }
    钱变化->GetGameObject()->SetActive(true);
    const auto popup = 钱变化->GetGameObject()->GetComponent<engine::ui::RectTransform>();
    if (!popup) {
        return;
    }
    float startX = 0.0f;
    if (钱) {
        if (const auto amount = 钱->GetGameObject()->GetComponent<engine::ui::RectTransform>()) {
            // The width is that of the new amount, which Update has already written. With x 10 and
            // width 48 the pop-up starts at 58, holds at 78 and ends at 98.
            startX = amount->GetAnchoredPosition().x + 钱->GetPreferredWidth();
        }
    }
    // The hold is a delayed call of the counter's own object: a newer change does not cancel it, and
    // when it ends it fades out from the first pop-up's positions, cutting the newer one short.
    const auto self = GetGameObject();
    OrbUtil::UIMoveX(
        popup, startX, startX + kRise, 0.0f, 1.0f, kMoveSeconds, engine::Ease::Linear, [popup, startX, self] {
            engine::Engine::Current().GetTweens().DelayedCall(self, kHoldSeconds, [popup, startX] {
                OrbUtil::UIMoveX(popup, startX + kRise, startX + 2 * kRise, 1.0f, 0.0f, kMoveSeconds,
                                 engine::Ease::Linear, nullptr);
            });
        });
}
