/*
 * Keeps a balance label current and animates gains on it. Refresh writes the balance while no fly
 * effect runs; ShowGetFly writes the start value and lets the effect's callback raise the label.
 * UIGameCurrency and UIDiamond supply the label, effect, balance and icon count through overrides.
 */
#include "ui/menus/UICurrencyCounter.h"

#include "foundation/OrbUtil.h"
#include "services/MyPlayer.h"
#include "ui/menus/UIMainMenuTab.h"
#include "ui/menus/UIMainStore.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr int kMinIcons = 8;

engine::Handle<UIGameCurrency> sGameCurrency;
engine::Handle<UIDiamond> sDiamond;

} // namespace

void UICurrencyCounter::Refresh() {
    const auto fly = Fly();
    const auto text = CountText();
    // Balance dereferences the player, so the test for one has to come first; without a player the
    // label keeps its last text.
    if (text && MyPlayer::instance() && !(fly && fly->正在进行中)) {
        text->SetText(std::to_string(Balance()));
    }
}

bool UICurrencyCounter::ShowGetFly(int from, int n, engine::Vector2 start) {
    const auto text = CountText();
    if (text) {
        text->SetText(std::to_string(from));
    }
    const auto fly = Fly();
    if (!fly) {
        return false;
    }
    // The minimum keeps the divisor above zero. With from 100, n 3 and eight icons the step is
    // 0.375: rounding up shows 101 after the first arrival and 103 after the eighth.
    const int icons = std::max(kMinIcons, IconCount(n));
    const double step = static_cast<double>(n) / icons;
    // The running total is shared because the callback still needs it after this method has
    // returned.
    auto value = std::make_shared<double>(from);
    const bool flies = fly->Show("", icons, start, [text, value, step, from, n] {
        *value = std::min(*value + step, static_cast<double>(from) + n);
        if (text) {
            text->SetText(std::to_string(static_cast<long long>(std::ceil(*value))));
        }
    });
    // The label rises even when the icons are refused.
    fly->ShowAddNum(n, start);
    return flies;
}

void UICurrencyCounter::ShowStore() {
    if (const auto store = UIMainStore::instance()) {
        store->Show();
    }
}

engine::Handle<UIGameCurrency> UIGameCurrency::instance() {
    return sGameCurrency;
}

void UIGameCurrency::Awake() {
    sGameCurrency = GetComponent<UIGameCurrency>();
}

void UIGameCurrency::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(游戏币数量);
    visit(获取游戏币);
}

int UIGameCurrency::Balance() const {
    return MyPlayer::instance()->gameCurrency();
}

int UIGameCurrency::IconCount(int n) const {
    // The division rounds up for amounts from zero: 10 gives 14 / 5 = 2, and 11 gives 15 / 5 = 3.
    return OrbUtil::GetFlyImageNum((n + 4) / 5);
}

engine::Handle<UIDiamond> UIDiamond::instance() {
    return sDiamond;
}

void UIDiamond::Awake() {
    sDiamond = GetComponent<UIDiamond>();
}

void UIDiamond::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(钻石数量);
    visit(获取钻石);
}

int UIDiamond::Balance() const {
    return MyPlayer::instance()->diamond();
}

int UIDiamond::IconCount(int n) const {
    return OrbUtil::GetFlyImageNum(n);
}
