#pragma once

// Shared helpers of the link tests: the catalogue's registry for every test, the main thread's
// scheduler driven pass by pass, a hub owned the way NetworkClient owns it, and a link that counts its
// disconnects.

#include "foundation/CSRef.h"
#include "foundation/CSThreadCoroutine.h"
#include "net/ClientConnection.h"
#include "net/Connection.h"
#include "net/messages/MailTaskMsgs.h"
#include "net/messages/Msg.h"
#include "net/messages/MsgHandle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        Msg::ResetRegistry();
        ASSERT_TRUE(Msg::Init());
        CSThreadCoroutine::Init();
    }
    void TearDown() override {
        CSThreadCoroutine::StopAllCoroutines();
        Msg::ResetRegistry();
    }

    // One rendered frame of the main thread.
    void Pass() {
        mTime += 1.0 / 60.0;
        CSThreadCoroutine::Drive(mTime, 1.0f / 60.0f);
    }
    // Passes until done() holds, at most `limit` of real time.
    template <typename Done>
    bool PassUntil(Done&& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto giveUp = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) {
                return false;
            }
            Pass();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    double mTime = 0.0;
};

// A link without a socket: it records what it is asked to send and counts its disconnects.
class RecordingLink final : public Connection {
public:
    std::optional<IPEndPoint> GetLocalEndPoint() const override { return std::nullopt; }
    std::optional<IPEndPoint> GetRemoteEndPoint() const override { return std::nullopt; }
    EndPointInfo GetLocalEndPointInfo() const override { return {}; }
    bool IsConnected() const override { return !isDestroyed(); }
    void Send(const std::shared_ptr<Msg>& msg) override { sent.push_back(msg); }

    std::vector<std::shared_ptr<Msg>> sent;
    std::atomic<int> disconnects{0};

protected:
    void Disconnect() override { ++disconnects; }
};

inline std::shared_ptr<Msgs::CmdSystemNotice> Notice(std::string text) {
    return std::make_shared<Msgs::CmdSystemNotice>(std::move(text));
}

inline std::string NoticeText(const std::shared_ptr<Msg>& msg) {
    const auto notice = std::dynamic_pointer_cast<Msgs::CmdSystemNotice>(msg);
    return notice && notice->systemNotice ? *notice->systemNotice : std::string("?");
}

// The global handler slot of CmdSystemNotice in the catalogue.
inline constexpr const char* kNoticeHandler = "UISystemNotice.HandleCmdSystemNotice";
