// The client's headless road (csclient --road) in this process against an in-process play server with a
// fresh player whose matches run at ten times real time, as `make run` plays it without a display:
// sign-in, the tutorial, every tab, an online match, a box opened, an offline match. One iteration.
// Reported: the peak resident memory of the process through the road (the play server's share is small:
// its state and the frames of one match) in MiB, goal under 200 MiB, and the road's wall time.

#include "app/AppTestSupport.h"
#include "app/HeadlessRoad.h"
#include "foundation/Resource.h"
#include "tools/testpeers/play/PlayServer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ClientVersion() {
    std::string version = Resource::LoadAsString("Version.txt");
    while (!version.empty() && (version.back() == '\n' || version.back() == '\r' || version.back() == ' ')) {
        version.pop_back();
    }
    return version;
}

void BM_RoadPeakMemory(benchmark::State& state) {
    app_test::LoadRepositoryContent();
    const fs::path folder = fs::temp_directory_path() / "csclient-road-bench";
    for (auto _ : state) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        testpeers::PlayServerOptions serverOptions;
        serverOptions.stateFile = folder / "state.json"; // none yet: a new player, so the tutorial plays
        serverOptions.version = ClientVersion();
        serverOptions.pace = 10;
        std::string error;
        auto server = testpeers::PlayServer::Start(serverOptions, error);
        if (!server) {
            state.SkipWithError(("the play server did not start: " + error).c_str());
            return;
        }
        HeadlessRoadOptions options;
        options.resources = app_test::RepositoryResources();
        options.screenshots = folder / "screens";
        options.server = server->configUrl();
        HeadlessRoadReport report;
        std::ostringstream out;
        const int status = RunHeadlessRoad(options, out, &report);
        server.reset();
        if (status != 0) {
            state.SkipWithError(("the road stopped at " + report.failedStep).c_str());
            return;
        }
        state.counters["peak_resident_MiB"] = static_cast<double>(report.peakResidentKiB) / 1024.0;
        state.counters["road_seconds"] = report.wallSeconds;
        state.counters["screens"] = static_cast<double>(report.screens.size());
    }
    fs::remove_all(folder);
}

BENCHMARK(BM_RoadPeakMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
