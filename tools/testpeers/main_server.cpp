// csmainserver: the loopback main server as a program, for trying `csclient --login` by hand. It
// listens on 127.0.0.1 (or the address given), prints its port, answers every login with success
// and every account creation with success, and stops after the given seconds (default 60).
//
//   csmainserver [--address 127.0.0.1] [--seconds 60] [--name 玩家]

#include "net/messages/AccountMsgs.h"
#include "net/messages/Msg.h"
#include "tools/testpeers/MainServerPeer.h"

#include <chrono>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

int main(int argc, char** argv) {
    std::string address = "127.0.0.1";
    std::string name = "玩家";
    int seconds = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--address") {
            address = argv[i + 1];
        } else if (option == "--seconds") {
            seconds = std::stoi(argv[i + 1]);
        } else if (option == "--name") {
            name = argv[i + 1];
        } else {
            std::cerr << "csmainserver: unknown option " << option << "\n";
            return 2;
        }
    }
    if (address != "127.0.0.1" && address != "::1") {
        std::cerr << "csmainserver: loopback addresses only (127.0.0.1, ::1)\n";
        return 2;
    }
    if (!Msg::Init()) {
        return 1;
    }
    testpeers::MainServerPeer server(address);
    using Peer = testpeers::MainServerPeer;
    server.On(MsgNoNS::Game::ReqLogin, [&name](const auto& msg) {
        const auto& req = static_cast<const Msgs::ReqLogin&>(*msg);
        auto data = std::make_shared<PlayerData>();
        data->mLevel = 1;
        return Peer::Reply(
            std::make_shared<Msgs::ResLogin>(req.playerAccount.value_or(""), name, data, false, false, ""));
    });
    server.On(MsgNoNS::Game::ReqCreateAccount, [](const auto& msg) {
        const auto& req = static_cast<const Msgs::ReqCreateAccount&>(*msg);
        return Peer::Reply(
            std::make_shared<Msgs::ResCreateAccount>(req.account, Msgs::ResCreateAccount::ErrorNo::成功));
    });
    std::cout << server.port() << std::endl;
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    return 0;
}
