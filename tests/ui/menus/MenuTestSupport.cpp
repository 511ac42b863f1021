/*
 * Builds the surroundings the menu tests run in: a resource loader that answers the configuration
 * from memory and passes other reads to the disk, and a screen that installs it together with the
 * windows, scenes and login flags. The constructor changes process-wide state and the destructor
 * sets it again for whatever test follows. Login replies come from a handler registered with the
 * main server, which notes the account names under a mutex for the test to read.
 */
#include "ui/menus/MenuTestSupport.h"

#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "foundation/Entrance.h"
#include "foundation/FileSystemResourceLoader.h"
#include "foundation/OrbResourceLoader.h"
#include "foundation/Resource.h"
#include "foundation/ResourceLoader.h"
#include "gamedata/TableState.h"
#include "net/messages/MsgNo.h"
#include "ui/common/CommonWindows.h"
#include "ui/menus/MenuScenes.h"
#include "ui/menus/UIDiamondExchangeGameCurrency.h"
#include "ui/menus/UILogin.h"
#include "ui/menus/UIMainEnterGame.h"

#include <filesystem>

namespace {

// The repository's resources (tables, terms), with the local configuration naming this test's configuration
// server.
class LocalConfigLoader final : public ResourceLoader {
public:
    explicit LocalConfigLoader(std::string config)
        : mConfig(std::move(config)) {}

    std::optional<std::vector<std::uint8_t>> LoadAsBinary(std::string_view root,
                                                          std::string_view path) override {
        if (path == kConfig) {
            return std::vector<std::uint8_t>(mConfig.begin(), mConfig.end());
        }
        // Reported as absent even when the file is on disk, so a local copy cannot influence a
        // test.
        if (path == kTestConfig) {
            return std::nullopt;
        }
        return mFiles.LoadAsBinary(root, path);
    }
    std::string LoadAsString(std::string_view root, std::string_view path) override {
        if (path == kConfig) {
            return mConfig;
        }
        return path == kTestConfig ? std::string() : mFiles.LoadAsString(root, path);
    }
    std::optional<std::vector<std::string>> LoadAsStringLines(std::string_view root,
                                                              std::string_view path) override {
        return mFiles.LoadAsStringLines(root, path);
    }

private:
    static constexpr std::string_view kConfig = "Config.txt";
    static constexpr std::string_view kTestConfig = "Config_test.txt";
    std::string mConfig;
    FileSystemResourceLoader mFiles;
};

} // namespace

MenuScreen::MenuScreen() {
    // Drops tables read through an earlier loader, so that they are read again through the one
    // installed next.
    TableStateBase::ResetAll();
    // The base class is already constructed here, so the HTTP server's address can be written into
    // the configuration text.
    Resource::Init(
        (std::filesystem::path(CSCLIENT_SOURCE_DIR) / "resources" / "CSResources").string(),
        std::make_unique<LocalConfigLoader>("AndroidConfigUrls=" + GetHttp().Url("/config") + ";\n"));
    InstallCommonWindows();
    UIDiamondExchangeGameCurrency::BindHandlers();
    MenuScenes::Register(GetEngine().GetSceneManager());
    UILogin::是否首次登录 = true;
    Entrance::账密登录 = false;
    UILogin::hooks().startGuideCombat = [this] {
        ++guideStarts;
    };
}

MenuScreen::~MenuScreen() {
    Resource::Init("CSResources", std::make_unique<OrbResourceLoader>());
    TableStateBase::ResetAll();
    // The hook captured this object, so it must not outlive it.
    UILogin::hooks().startGuideCombat = nullptr;
    UILogin::是否首次登录 = true;
    Entrance::账密登录 = false;
}

void MenuScreen::AnswerLogins(const std::string& playerName, bool guideFinished,
                              const std::string& password) {
    // The arguments are captured by value because the handler runs after this call has returned.
    GetServer().On(
        MsgNoNS::Game::ReqLogin, [this, playerName, guideFinished, password](const auto& received) {
            const auto req = std::dynamic_pointer_cast<Msgs::ReqLogin>(received);
            const std::string account = req && req->playerAccount ? *req->playerAccount : std::string();
            {
                const std::lock_guard lock(mMutex);
                mAccounts.push_back(account);
            }
            // The expected password is put through the ReqLogin constructor and the resulting
            // fields are compared, so the check holds whatever form that constructor gives it. An
            // empty expected password accepts any login.
            if (!password.empty() && req && req->password != Msgs::ReqLogin("", account, password).password) {
                return Peer::Reply(std::make_shared<Msgs::ResLogin>(Msgs::ResLogin::ErrorNo::密码不正确));
            }
            return Peer::Reply(std::make_shared<Msgs::ResLogin>(account.empty() ? "device" : account,
                                                                playerName, std::make_shared<PlayerData>(),
                                                                false, guideFinished, ""));
        });
}

std::vector<std::string> MenuScreen::LoginAccounts() const {
    // The copy is made under the lock, so the caller can go through it while further logins are
    // recorded.
    const std::lock_guard lock(mMutex);
    return mAccounts;
}

std::string MenuScreen::ActiveScene() {
    return GetEngine().GetSceneManager().GetActiveScene().GetName();
}

bool MenuScreen::Load(const std::string& scene) {
    GetEngine().GetSceneManager().LoadScene(scene);
    return WaitUntil([&] { return ActiveScene() == scene; }, 60);
}
