#include "ui/menus/StoreTestSupport.h"

#include "engine/ui/RectTransform.h"
#include "net/messages/MsgNo.h"
#include "platform/DateTime.h"
#include "services/ADSDK.h"
#include "services/AlipayIAP.h"
#include "services/GoogleIAB.h"
#include "services/IAProduct.h"
#include "services/JavaBridge.h"
#include "services/MyPlayer.h"
#include "services/PlayerPackageData.h"
#include "services/WXPayIAP.h"
#include "ui/menus/UIMainStore.h"
#include "ui/menus/UIMainStoreCells.h"
#include "ui/menus/UIMainStorePages.h"

#include <chrono>
#include <thread>

namespace {

void ResetStoreServices() {
    PlayerStoreData::ResetForTests();
    PlayerPackageData::ResetForTests();
    AlipayIAP::ResetForTests();
    WXPayIAP::ResetForTests();
    GoogleIAB::ResetForTests();
    IAProduct::ResetForTests();
    ADSDK::ResetForTests();
    UIMainStore::ResetForTests();
    UIMainStore::phoneBindingWindow() = {};
}

} // namespace

PaymentSwitchBridge::PaymentSwitchBridge()
    : fake([](std::string, std::string, std::string) {}) {}

platform::JavaValue PaymentSwitchBridge::CallStatic(std::string_view className, std::string_view method,
                                                    std::span<const platform::JavaValue> arguments) {
    if (className == platform::PluginClass::Util && method == "GetApplicationMetaData" &&
        !arguments.empty()) {
        const auto* key = std::get_if<std::string>(&arguments.front());
        const auto found = key != nullptr ? switches.find(*key) : switches.end();
        return std::string(found != switches.end() && found->second ? "true" : "false");
    }
    return fake.CallStatic(className, method, arguments);
}

std::shared_ptr<const platform::JavaObject>
PaymentSwitchBridge::NewObject(std::string_view className, std::span<const platform::JavaValue> arguments) {
    return fake.NewObject(className, arguments);
}

StoreScreen::StoreScreen() {
    // Noon UTC, far from a day's end.
    clock = std::make_shared<platform::ManualClock>(platform::DateTime(2026, 12, 1, 12, 0, 0).Ticks());
    clockScope.emplace(clock);
    previousBridge = JavaBridge::Install(bridge);
    ResetStoreServices();
    PlayerStoreData::BindHandlers();
    PlayerPackageData::BindHandlers();
    AlipayIAP::BindHandlers();
    WXPayIAP::BindHandlers();
    GoogleIAB::BindHandlers();
    ADSDK::BindHandlers();
    screen.SetServerConfig("AndroidEnabledRecharge", "true");
}

StoreScreen::~StoreScreen() {
    ResetStoreServices();
    JavaBridge::Install(previousBridge);
}

bool StoreScreen::Open(const StoreAccount& account) {
    testpeers::MainServerPlayer::Account server;
    server.gameCurrency = account.gameCurrency;
    server.diamond = account.diamond;
    server.items = account.items;
    server.heroes = {1001, 1002};
    server.weapons = {2001, 2003};
    player.emplace(std::move(server));
    player->Serve(screen.GetServer());
    auto data = std::make_shared<PlayerData>();
    data->mGameCurrency = account.gameCurrency;
    data->mDiamond = account.diamond;
    if (!screen.SignIn("玩家一", data)) {
        return false;
    }
    MyPlayer::instance()->bindPhoneNumber = "13800000000";
    for (const auto& msg : player->StateMessages()) {
        screen.GetServer().Push(msg);
    }
    PlayerStoreData::listOfStoreCommodityUpdateEvent().Add([this](const StoreID&) { ++listUpdates; });
    if (!screen.Load("Main")) {
        return false;
    }
    // The tab asks for the daily, reward-box and game-currency lists as it builds its pages.
    if (!WaitUntil([this] { return listUpdates >= 3; })) {
        return false;
    }
    const auto store = UIMainStore::instance();
    if (!store) {
        return false;
    }
    store->Show();
    screen.Step(10);
    return true;
}

std::size_t StoreScreen::Requests(std::uint16_t n) {
    return screen.GetServer().Received(n).size();
}

bool StoreScreen::WaitRequests(std::uint16_t n, std::size_t count) {
    return WaitUntil([&] { return Requests(n) >= count; });
}

void StoreScreen::TapAt(const engine::Handle<engine::ui::RectTransform>& rect) {
    screen.Step();
    const engine::Vector2 at = rect->GetScreenRect().Center();
    screen.GetInput().Press(1, at);
    screen.Step();
    screen.GetInput().Release(1);
    screen.Step();
}

void StoreScreen::DragFrom(const engine::Handle<engine::ui::RectTransform>& rect, float distance) {
    screen.Step();
    const engine::Vector2 at = rect->GetScreenRect().Center();
    screen.GetInput().Press(1, at);
    screen.Step();
    for (int i = 1; i <= 5; ++i) {
        screen.GetInput().Move(1, {at.x, at.y + distance * static_cast<float>(i) / 5});
        screen.Step();
    }
    screen.GetInput().Release(1);
    screen.Step();
}

std::vector<engine::Handle<UIMainStoreCommodity>>
StoreScreen::Cells(const engine::Handle<UIMainStoreSub>& page) {
    return page ? page->Cells() : std::vector<engine::Handle<UIMainStoreCommodity>>{};
}

bool StoreScreen::PushList(StoreID storeId) {
    const int before = listUpdates;
    if (!screen.GetServer().Push(player->StoreList(storeId))) {
        return false;
    }
    return WaitUntil([&] { return listUpdates > before; });
}

std::shared_ptr<PlayerStoreData::StoreCommodity> ShelfOf(const engine::Handle<UIMainStoreCommodity>& cell) {
    return cell ? cell->数据 : nullptr;
}
