// csplayserver: the servers to play the client against on this machine (see PlayServer.h for what it
// serves and its rules). It prints the address of the server configuration on its first line, e.g.
//   config http://127.0.0.1:41234/config
// which the client takes with `csclient --server URL`, then one line for each thing a player would
// want to know (sign-ins, results, codes). It runs until interrupted (or for --seconds), saving the
// player's state as it changes.
//
//   csplayserver [--state FILE] [--reset] [--address 127.0.0.1] [--robots N] [--seconds N]
//                [--resources DIR] [--pace N]

#include "app/CombatStartup.h"
#include "foundation/FileSystemResourceLoader.h"
#include "foundation/InitGameResources.h"
#include "foundation/Resource.h"
#include "net/messages/Msg.h"
#include "tools/testpeers/play/PlayServer.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

namespace {

// Set in the signal handler and polled by the loop in main, which notices it after at most one
// sleep of about 200 ms.
std::atomic<bool> gStop{false};

// Does no more than set the flag, because printing, locking or allocating is not permitted in a
// signal handler. The loop in main does the rest.
void OnSignal(int) {
    gStop = true;
}

constexpr std::string_view kUsage =
    "csplayserver: the local play server (configuration, main server, team matches), loopback only\n"
    "  --state FILE      where the player's state is kept (default: ~/.local/state/csplayserver/state.json)\n"
    "  --reset           start a new player (the old state file is removed), e.g. to replay the tutorial\n"
    "  --address ADDR    127.0.0.1 (default) or ::1\n"
    "  --robots N        robots beside the player in a team match (default: the free places)\n"
    "  --seconds N       stop after N seconds (default: run until interrupted)\n"
    "  --resources DIR   the content folder (default: resources/CSResources)\n"
    "  --pace N          matches run N times faster than real time (default 1)\n";

// Tries the asked folder, or the default under the working directory when none was asked for, and
// then the one in the source tree. A folder counts only if it holds GVG, so an asked folder
// without it also falls through to the source tree's. An empty path means that neither fits.
std::filesystem::path FindResources(const std::string& asked) {
    namespace fs = std::filesystem;
    for (const fs::path& c : {asked.empty() ? fs::path("resources/CSResources") : fs::path(asked),
                              fs::path(CSCLIENT_SOURCE_DIR) / "resources" / "CSResources"}) {
        // With an error_code, a folder that cannot be examined counts as no match and does not
        // throw.
        std::error_code ec;
        if (fs::is_directory(c / "GVG", ec)) {
            return c;
        }
    }
    return {};
}

// Needs Resource::Init to have run. Trailing line ends and spaces are cut, so "1.2\r\n" becomes
// "1.2"; the test for empty keeps back() off an empty string when the file is blank.
std::string ReadVersion() {
    std::string version = Resource::LoadAsString("Version.txt");
    while (!version.empty() && (version.back() == '\n' || version.back() == '\r' || version.back() == ' ')) {
        version.pop_back();
    }
    return version;
}

} // namespace

// Returns 2 for a bad command line, 1 when start-up fails, and 0 after --help or an ordinary stop.
int main(int argc, char** argv) {
    testpeers::PlayServerOptions options;
    options.stateFile = testpeers::DefaultPlayStateFile();
    bool reset = false;
    int seconds = 0;
    std::string resources;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        // An option that needs a value but stands last matches none of the branches that ask for
        // hasValue, so it ends up reported as unknown.
        const bool hasValue = i + 1 < argc;
        if (option == "--reset") {
            reset = true;
        } else if (option == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (option == "--state" && hasValue) {
            options.stateFile = argv[++i];
        } else if (option == "--address" && hasValue) {
            options.address = argv[++i];
        } else if (option == "--robots" && hasValue) {
            options.robots = std::stoi(argv[++i]);
        } else if (option == "--seconds" && hasValue) {
            seconds = std::stoi(argv[++i]);
        } else if (option == "--pace" && hasValue) {
            options.pace = std::stoi(argv[++i]);
            if (options.pace < 1) {
                std::cerr << "csplayserver: --pace takes a whole number of at least 1\n";
                return 2;
            }
        } else if (option == "--resources" && hasValue) {
            resources = argv[++i];
        } else {
            std::cerr << "csplayserver: unknown option " << option << "\n" << kUsage;
            return 2;
        }
    }
    const std::filesystem::path root = FindResources(resources);
    if (root.empty()) {
        std::cerr << "csplayserver: no content folder (a folder holding GVG/); pass --resources DIR\n";
        return 1;
    }
    // Comes before ReadVersion, which loads Version.txt through the loader installed here.
    Resource::Init(root.string(), std::make_unique<FileSystemResourceLoader>());
    WireCombatStartupHooks();
    InitGameResources::Init();
    if (!Msg::Init()) {
        std::cerr << "csplayserver: the message catalogue did not build\n";
        return 1;
    }
    options.version = ReadVersion();
    // Done before the server starts, so that it does not find the old player, and after the checks
    // above, so that a missing content folder or a failed catalogue leaves the old state in place.
    // A file that does not exist is no error for remove.
    if (reset) {
        std::error_code ec;
        std::filesystem::remove(options.stateFile, ec);
        std::cout << "csplayserver: a new player (" << options.stateFile.string() << " removed)" << std::endl;
    }
    // endl flushes each line, so a program reading through a pipe sees it at once.
    options.console = [](const std::string& line) {
        std::cout << "csplayserver: " << line << std::endl;
    };
    std::string error;
    const auto server = testpeers::PlayServer::Start(options, error);
    if (!server) {
        std::cerr << "csplayserver: " << error << "\n";
        return 1;
    }
    std::cout << "config " << server->configUrl() << std::endl;
    std::cout << "csplayserver: state in " << options.stateFile.string() << std::endl;
    // Installed only once the server runs; an interrupt during start-up ends the process in the
    // default way.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // The steady clock is not moved by changes to the system time. With seconds at 0 this end has
    // already passed, which is why the loop tests seconds <= 0 first and takes it as no limit.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!gStop && (seconds <= 0 || std::chrono::steady_clock::now() < end)) {
        // Sleeping before saving means that a stop arriving during the sleep is still followed by
        // one SaveIfChanged before the loop ends.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        server->SaveIfChanged();
    }
    return 0;
}
