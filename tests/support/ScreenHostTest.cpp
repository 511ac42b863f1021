// ScreenHost itself: a small window over the signed-in player, read and driven by object path: its
// texts, a tap on a button that sends a request to the main server, and a tap that closes it.

#include "support/ScreenHost.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "net/NetworkClient.h"
#include "net/messages/MsgNo.h"
#include "net/messages/PlayerStateMsgs.h"
#include "services/Login.h"
#include "services/MyPlayer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using engine::Vector2;
using namespace engine::ui;

namespace {

// Both anchors sit at the parent's {0, 0} corner, so the size delta is the full size and the
// position does not scale with the parent. A window at {640, 360} of size {400, 300} covers x 440
// to 840 and y 210 to 510.
engine::Handle<engine::GameObject> Box(const std::string& name, engine::Handle<engine::GameObject> parent,
                                       Vector2 centre, Vector2 size) {
    auto object = engine::GameObject::Create(name, parent);
    auto rect = object->AddComponent<RectTransform>();
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetAnchoredPosition(centre);
    rect->SetSizeDelta(size);
    return object;
}

engine::Handle<Button> ButtonWithLabel(const std::string& name, engine::Handle<engine::GameObject> parent,
                                       Vector2 centre, const std::string& caption) {
    auto object = Box(name, parent, centre, {160, 50});
    object->AddComponent<engine::ui::Image>();
    // {80, 25} is half of the button's {160, 50}, so the label covers the button exactly.
    auto label = Box("Label", object, {80, 25}, {160, 50})->AddComponent<engine::ui::Text>();
    label->SetText(caption);
    // The label lies over the point where Tap presses, so it is taken out of hit testing and the
    // button's own image receives the press.
    label->SetRaycastTarget(false);
    return object->AddComponent<Button>();
}

TEST(ScreenHostTest, SignsInThenReadsAndTapsAWindowByPath) {
    ScreenHost screen;
    // Set before SignIn, which is when the configuration is fetched.
    screen.SetServerConfig("Notice", "欢迎");
    ASSERT_TRUE(screen.SignIn("小明"));
    EXPECT_TRUE(NetworkClient::IsTcpConnected());

    auto canvasObject = engine::GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    // Built only after sign-in, because the "Name" text reads MyPlayer's instance. The order of
    // creation below is also the drawing order that Texts is expected to return.
    auto window = Box("Window", canvasObject, {640, 360}, {400, 300});
    window->AddComponent<engine::ui::Image>();
    Box("Name", window, {200, 250}, {300, 40})
        ->AddComponent<engine::ui::Text>()
        ->SetText(MyPlayer::instance()->playerName());
    ButtonWithLabel("Buy", window, {100, 60}, "购买")->onClick.AddListener([] {
        NetworkClient::Send(std::make_shared<Msgs::ReqBuyStoreCommodity>(StoreID::游戏商店, 3));
    });
    // The handle is captured by value, as the listener runs later from within a frame.
    // Deactivating the window hides its children too, which is why the second tap on "Close" finds
    // nothing.
    ButtonWithLabel("Close", window, {300, 60}, "关闭")->onClick.AddListener([window] {
        window->SetActive(false);
    });
    // Without this frame the record would not hold the new window yet.
    screen.Step();

    EXPECT_THAT(screen.Texts("Canvas/Window"), testing::ElementsAre("小明", "购买", "关闭"));
    EXPECT_THAT(screen.Texts("Canvas/Window/Buy"), testing::ElementsAre("购买"));
    EXPECT_TRUE(screen.IsShown("Canvas/Window/Close"));
    // "Canvas/Win" is a prefix of "Canvas/Window" as text, but no object has that name.
    EXPECT_FALSE(screen.IsShown("Canvas/Win")) << "a path names whole objects";

    ASSERT_TRUE(screen.Tap("Canvas/Window/Buy"));
    // The request travels over a socket to the peer's thread, so it may arrive some frames after
    // the tap.
    ASSERT_TRUE(screen.WaitUntil(
        [&] { return !screen.GetServer().Received(MsgNoNS::Game::ReqBuyStoreCommodity).empty(); }));
    const auto request = std::static_pointer_cast<Msgs::ReqBuyStoreCommodity>(
        screen.GetServer().Received(MsgNoNS::Game::ReqBuyStoreCommodity).front());
    EXPECT_EQ(request->shelvesIndex, 3);

    ASSERT_TRUE(screen.Tap("Canvas/Window/Close"));
    EXPECT_FALSE(screen.IsShown("Canvas/Window"));
    EXPECT_FALSE(screen.Tap("Canvas/Window/Close")) << "nothing drawn there to tap";
    // Still one request: neither the closing tap nor the one that found nothing has sent a
    // purchase.
    EXPECT_EQ(screen.GetServer().Received(MsgNoNS::Game::ReqBuyStoreCommodity).size(), 1u);
}

TEST(ScreenHostTest, TheServerConfigurationCarriesTheTestsMembers) {
    ScreenHost screen;
    screen.SetServerConfig("BanShu", "true");
    const std::string json = screen.ServerConfigJson();
    // dump() without an indent puts no space after the colon, so the member can be searched for as
    // one piece of text.
    EXPECT_NE(json.find(R"("BanShu":"true")"), std::string::npos) << json;
    EXPECT_NE(json.find(std::to_string(screen.GetServer().port())), std::string::npos) << json;
    EXPECT_FALSE(screen.WaitUntil([] { return false; }, 5)) << "a wait ends at its bound";
    EXPECT_FALSE(screen.WaitUntilInRealTime([] { return false; }, std::chrono::milliseconds(20)));
    EXPECT_TRUE(screen.WaitUntilInRealTime(
        [&] { return screen.GetEngine().GetTime().GetUnscaledTime() > 0.03f; }, std::chrono::seconds(5)))
        << "the engine's clock follows the wall clock";
}

} // namespace
