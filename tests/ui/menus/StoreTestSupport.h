#pragma once

// What the store tests share: a signed-in "Main" whose loopback main server keeps the player's account
// and stores (tools/testpeers/MainServerPlayer), the store's services bound afresh, a manual UTC clock
// for the shelves' countdowns, and a native bridge that records the payment services' calls and answers
// the phone's payment switches. The player has a bound phone.

#include "platform/Clock.h"
#include "platform/android/FakeBridge.h"
#include "services/PlayerStoreData.h"
#include "tools/testpeers/MainServerPlayer.h"
#include "ui/menus/MenuTestSupport.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class RectTransform;
} // namespace engine::ui

class UIMainStoreCommodity;
class UIMainStoreSub;

// The phone's bridge: GetApplicationMetaData answers from `switches` ("true" when listed as true), every
// other call goes to the recording fake.
class PaymentSwitchBridge final : public platform::NativeBridge {
public:
    PaymentSwitchBridge();

    platform::JavaValue CallStatic(std::string_view className, std::string_view method,
                                   std::span<const platform::JavaValue> arguments) override;
    std::shared_ptr<const platform::JavaObject>
    NewObject(std::string_view className, std::span<const platform::JavaValue> arguments) override;

    std::map<std::string, bool, std::less<>> switches;
    platform::FakeBridge fake;
};

struct StoreAccount {
    int gameCurrency = 1000;
    int diamond = 100;
    std::map<int, int> items;
};

class StoreScreen {
public:
    StoreScreen();
    ~StoreScreen();

    // Signs in with `account`, sets the server's switches first, loads "Main" and opens the store tab
    // once the three server-driven lists have arrived.
    bool Open(const StoreAccount& account = {});
    // Frames until the store's requests of number `n` reached `count` (bounded).
    bool WaitRequests(std::uint16_t n, std::size_t count);
    std::size_t Requests(std::uint16_t n);
    // A tap at the centre of `rect` as laid out now (a frame first, so the layout is settled).
    void TapAt(const engine::Handle<engine::ui::RectTransform>& rect);
    // A press on `rect`, a move of `distance` pixels up, a release.
    void DragFrom(const engine::Handle<engine::ui::RectTransform>& rect, float distance);
    // The cells a page uses now.
    std::vector<engine::Handle<UIMainStoreCommodity>> Cells(const engine::Handle<UIMainStoreSub>& page);
    // Pushes the server's list of `storeId` to the client and waits for the page to be rebuilt.
    bool PushList(StoreID storeId);
    // Frames (bounded) until `done`.
    bool WaitUntil(const std::function<bool()>& done) { return screen.WaitUntil(done); }
    void Step(int frames = 1) { screen.Step(frames); }

    MenuScreen screen;
    std::shared_ptr<platform::ManualClock> clock;
    std::optional<platform::ScopedClock> clockScope;
    std::shared_ptr<PaymentSwitchBridge> bridge = std::make_shared<PaymentSwitchBridge>();
    std::shared_ptr<platform::NativeBridge> previousBridge;
    std::optional<testpeers::MainServerPlayer> player;
    int listUpdates = 0;
};

// The shelf a cell shows, as the player's store state holds it.
std::shared_ptr<PlayerStoreData::StoreCommodity> ShelfOf(const engine::Handle<UIMainStoreCommodity>& cell);
