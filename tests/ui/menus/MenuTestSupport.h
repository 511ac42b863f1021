#pragma once

// What the menu tests share: a ScreenHost with the common windows and the menus' scenes registered, the
// login screen's process-wide state as a fresh process has it, and the main server answering logins.

#include "net/messages/AccountMsgs.h"
#include "support/ScreenHost.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class MenuScreen : public ScreenHost {
public:
    MenuScreen();
    ~MenuScreen();

    // The main server answers every login with `playerName`, whose tutorial is finished or not; a login
    // by account is accepted only with `password` (another gives 密码不正确). The accounts the logins
    // came with are recorded.
    void AnswerLogins(const std::string& playerName, bool guideFinished, const std::string& password = "");
    std::vector<std::string> LoginAccounts() const;

    // Loads a scene and steps until it is the active one.
    bool Load(const std::string& scene);
    std::string ActiveScene();

    int guideStarts = 0;

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mAccounts;
};
