#include "engine/StringMessages.h"

#include "ConsoleCapture.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::StringMessages;

struct Delivery {
    std::string receiver;
    std::string method;
    std::string text;
    int frame;
    bool operator==(const Delivery&) const = default;
};

int Frame() {
    return engine::Engine::Current().GetTime().GetFrameCount();
}

// Takes "Take"; "Echo" also posts its text back to itself as "Take"; "Throw" fails.
class Recorder final : public engine::StringReceiver {
public:
    explicit Recorder(std::shared_ptr<std::vector<Delivery>> deliveries)
        : mDeliveries(std::move(deliveries)) {}

    bool OnStringMessage(std::string_view method, std::string_view text) override {
        if (method == "Throw") {
            throw std::runtime_error("the receiver failed");
        }
        if (method != "Take" && method != "Echo") {
            return false;
        }
        mDeliveries->push_back({GetName(), std::string(method), std::string(text), Frame()});
        if (method == "Echo") {
            StringMessages::Post(GetName(), "Take", std::string(text) + " again");
        }
        return true;
    }

private:
    std::shared_ptr<std::vector<Delivery>> mDeliveries;
};

// Posts one message from its Update in the first frame.
class FramePoster final : public engine::Component {
public:
    explicit FramePoster(std::string text)
        : mText(std::move(text)) {}

protected:
    void Update() override {
        if (Frame() == 1) {
            StringMessages::Post("Receiver", "Take", mText);
        }
    }

private:
    std::string mText;
};

class StringMessagesTest : public ::testing::Test {
protected:
    StringMessagesTest() {
        StringMessages::StartPump();
        AddReceiver("Receiver");
    }
    ~StringMessagesTest() override {
        host.Step(2); // nothing left over for the next test
    }

    engine::Handle<engine::GameObject> AddReceiver(std::string name) {
        auto object = engine::GameObject::Create(std::move(name));
        object->AddComponent<Recorder>(deliveries);
        return object;
    }

    engine::TestHost host;
    std::shared_ptr<std::vector<Delivery>> deliveries = std::make_shared<std::vector<Delivery>>();
};

TEST_F(StringMessagesTest, DeliversInALaterFrameInPostingOrderNeverInsidePost) {
    AddReceiver("Other");
    StringMessages::Post("Receiver", "Take", "one");
    StringMessages::Post("Other", "Take", "two");
    StringMessages::Post("Receiver", "Take", "three");
    EXPECT_TRUE(deliveries->empty());
    EXPECT_EQ(StringMessages::PendingCount(), 3u);
    host.Step();
    EXPECT_EQ(*deliveries, (std::vector<Delivery>{{"Receiver", "Take", "one", 1},
                                                  {"Other", "Take", "two", 1},
                                                  {"Receiver", "Take", "three", 1}}));
    EXPECT_EQ(StringMessages::PendingCount(), 0u);
}

TEST_F(StringMessagesTest, MessagesPostedDuringAFrameWaitForTheNext) {
    // One poster updates before the pump, one after it; a receiver answers itself while it handles.
    auto early = engine::GameObject::Create("EarlyPoster");
    early->AddComponent<FramePoster>("before the pump");
    auto late = engine::GameObject::Create("LatePoster");
    late->AddComponent<FramePoster>("after the pump");
    StringMessages::Post("Receiver", "Echo", "ping");

    host.Step();
    EXPECT_EQ(*deliveries, (std::vector<Delivery>{{"Receiver", "Echo", "ping", 1}}));
    host.Step();
    EXPECT_EQ(*deliveries, (std::vector<Delivery>{{"Receiver", "Echo", "ping", 1},
                                                  {"Receiver", "Take", "ping again", 2},
                                                  {"Receiver", "Take", "before the pump", 2},
                                                  {"Receiver", "Take", "after the pump", 2}}));
}

TEST_F(StringMessagesTest, AnExtraDeliveryDeliversNothingEarly) {
    StringMessages::Post("Receiver", "Take", "once");
    host.Step();
    StringMessages::Post("Receiver", "Take", "between frames");
    StringMessages::DeliverPosted();
    EXPECT_EQ(deliveries->size(), 1u) << "posted after frame 1 began: it waits for frame 2";
    host.Step();
    StringMessages::DeliverPosted();
    ASSERT_EQ(deliveries->size(), 2u) << "each message once";
    EXPECT_EQ(deliveries->back().frame, 2);
}

TEST_F(StringMessagesTest, UndeliverableMessagesAreLoggedWithoutTheirTextAndDropped) {
    ConsoleCapture console;
    auto hidden = AddReceiver("Hidden");
    hidden->SetActive(false);
    StringMessages::Post("Nobody", "Take", "SECRET-1");
    StringMessages::Post("Hidden", "Take", "SECRET-2");
    StringMessages::Post("Receiver", "Unknown", "SECRET-3");
    StringMessages::Post("Receiver", "Throw", "SECRET-4");
    StringMessages::Post("Receiver", "Take", "still delivered");
    host.Step();

    EXPECT_EQ(*deliveries, (std::vector<Delivery>{{"Receiver", "Take", "still delivered", 1}}));
    EXPECT_EQ(console.Warnings("no active object 'Nobody' to receive 'Take'"), 1);
    EXPECT_EQ(console.Warnings("no active object 'Hidden' to receive 'Take'"), 1);
    EXPECT_EQ(console.Warnings("'Receiver' has no receiver for 'Unknown'"), 1);
    EXPECT_EQ(console.Errors("'Throw' of"), 1);
    EXPECT_EQ(console.Errors("the receiver failed"), 1);
    for (const auto& [level, line] : console.Lines()) {
        EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
    }
    EXPECT_EQ(StringMessages::PendingCount(), 0u);
}

TEST_F(StringMessagesTest, PersistentReceiversSurviveSceneLoads) {
    auto& scenes = host.GetEngine().GetSceneManager();
    scenes.Register("Main", [](engine::Scene&) {});
    AddReceiver("Kept")->DontDestroyOnLoad();
    AddReceiver("SceneOnly");
    scenes.LoadScene("Main");
    host.Step();
    ConsoleCapture console;
    StringMessages::Post("Kept", "Take", "after the load");
    StringMessages::Post("SceneOnly", "Take", "lost with its scene");
    host.Step();
    EXPECT_EQ(*deliveries, (std::vector<Delivery>{{"Kept", "Take", "after the load", 2}}));
    EXPECT_EQ(console.Warnings("no active object 'SceneOnly'"), 1);
}

TEST_F(StringMessagesTest, PostsFromOtherThreadsArriveOnceEachInTheirOrder) {
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) {
                StringMessages::Post("Receiver", "Take", std::to_string(t) + ":" + std::to_string(i));
            }
        });
    }
    for (int frame = 0; frame < 5; ++frame) {
        host.Step();
    }
    for (auto& thread : threads) {
        thread.join();
    }
    host.Step();
    ASSERT_EQ(deliveries->size(), static_cast<std::size_t>(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    for (const Delivery& d : *deliveries) {
        const auto colon = d.text.find(':');
        const int t = std::stoi(d.text.substr(0, colon));
        EXPECT_EQ(std::stoi(d.text.substr(colon + 1)), next[t]++) << d.text;
    }
}

TEST_F(StringMessagesTest, StartingThePumpAgainMakesNoSecondOne) {
    StringMessages::StartPump();
    StringMessages::Post("Receiver", "Take", "one");
    host.Step();
    int pumps = 0;
    for (const auto& root : host.GetEngine().GetSceneManager().GetPersistentScene().GetRootObjects()) {
        pumps += root->GetName() == StringMessages::kPumpObjectName ? 1 : 0;
    }
    EXPECT_EQ(pumps, 1);
    EXPECT_EQ(deliveries->size(), 1u);
}

} // namespace
