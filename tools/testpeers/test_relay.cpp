// test_relay: the loopback test relay as a program, for trying the client by hand. It prints its auth
// and ping ports and relays until it is stopped (or for --seconds).
//
//   test_relay [--reject|--close|--silent] [--delay MS] [--seconds N]

#include "net/messages/Msg.h"
#include "tools/testpeers/TestRelay.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    TestRelay::Options options;
    int seconds = 60;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--reject") {
            options.behaviour = TestRelay::Behaviour::Reject;
        } else if (arg == "--close") {
            options.behaviour = TestRelay::Behaviour::CloseWithoutAnswer;
        } else if (arg == "--silent") {
            options.behaviour = TestRelay::Behaviour::Silent;
        } else if (arg == "--delay" && i + 1 < argc) {
            options.echoDelay = std::chrono::milliseconds(std::stoi(argv[++i]));
        } else if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::stoi(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: test_relay [--reject|--close|--silent] [--delay MS] [--seconds N]\n");
            return 2;
        }
    }
    if (!Msg::Init()) {
        std::fprintf(stderr, "test_relay: the message catalogue did not load\n");
        return 1;
    }
    TestRelay relay(options);
    std::printf("DelegateList=127.0.0.1:%u:%u\n", relay.authPort(), relay.pingPort());
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    return 0;
}
