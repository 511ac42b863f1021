#pragma once

// BridgeFixture: a test engine with the scripted native bridge installed in place of the desktop one,
// its answers posted as string messages, and every log line captured (the game's log events and lines
// and the engine's console), so that tests can look for secrets in them.

#include "AllLogText.h"
#include "engine/ConsoleCapture.h"
#include "engine/StringMessages.h"
#include "engine/TestHost.h"
#include "foundation/LogCapture.h"
#include "platform/android/FakeBridge.h"
#include "services/JavaBridge.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class BridgeFixture : public ::testing::Test {
protected:
    BridgeFixture()
        : previous(JavaBridge::Install(bridge)) {}
    ~BridgeFixture() override { JavaBridge::Install(previous); }

    // Delivers what is still posted (while the test's own members still live), so that nothing reaches
    // the next test's engine.
    void TearDown() override { Step(); }

    // Frames as the phone sees them: the plugin's due answers are posted, then the engine runs a frame.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            bridge->AdvanceFrame();
            host.Step();
        }
    }

    // Every text that reached a log so far.
    std::string AllLogText() const { return ::AllLogText(log, console); }

    LogCapture log;
    ConsoleCapture console;
    engine::TestHost host;
    std::shared_ptr<platform::FakeBridge> bridge =
        std::make_shared<platform::FakeBridge>([](std::string object, std::string method, std::string text) {
            engine::StringMessages::Post(std::move(object), std::move(method), std::move(text));
        });
    std::shared_ptr<platform::NativeBridge> previous;
};
