#pragma once

// The game tab's three buttons that start a match: online (UIMainOnlineGame), offline against robots
// (UIMainOfflineGame) and the tutorial (UIMainGuideCombat). A press asks for confirmation where the
// button needs it, is ignored within 10 s of an accepted press, shows the busy tip, starts the match and
// watches for 10 s: when the match has not replaced the menu by then, the busy tip goes and a box says
// that entering failed. Main thread only.

#include "engine/Component.h"
#include "foundation/CSRoutine.h"

#include <functional>
#include <string>

class UIMainEnterGame : public engine::Component {
public:
    static constexpr float 等待时间 = 10.0f;

    // How each kind of match starts: the online match asks the main server (MyGVG::OnlineGame), the
    // offline match runs against robots (MyGVG::OfflineGame), the tutorial is MyGuideCombat::Start.
    // Tests replace them.
    struct Hooks {
        std::function<void()> onlineGame;
        std::function<void()> offlineGame;
        std::function<void()> guideCombat;
    };
    static Hooks& hooks();

    float mClickTime = -99999.0f;

    virtual void OnClick() = 0;

protected:
    enum class Confirm { None, WhenCardsFull, Always };
    struct Kind {
        Confirm confirm;
        bool debounceAtPress;
        const char* busyText;
        const char* failureText;
    };

    void Press(const Kind& kind, const std::function<void()>& start);
    static float Now();

private:
    CSRoutine PressRoutine(Kind kind, std::function<void()> start);
    engine::Routine Watchdog(std::string failureText);
    bool Debounced() const;
};

class UIMainOnlineGame final : public UIMainEnterGame {
public:
    void OnClick() override;
};

class UIMainOfflineGame final : public UIMainEnterGame {
public:
    void OnClick() override;
};

class UIMainGuideCombat final : public UIMainEnterGame {
public:
    void OnClick() override;
};
