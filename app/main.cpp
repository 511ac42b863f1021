// csclient: the client's command. With a display it plays an offline team match in a window; without
// one (or when asked) it plays the robots' offline team match headless and prints the result table; see
// --help.

#include "app/CombatStartup.h"
#include "app/DemoScreenshot.h"
#include "app/HeadlessLogin.h"
#include "app/HeadlessMatch.h"
#include "app/HeadlessRoad.h"
#include "app/MatchOptions.h"
#include "app/MatchReport.h"
#include "app/WindowMatch.h"
#include "combat/match/GVG.h"
#include "engine/Console.h"
#include "foundation/FileSystemResourceLoader.h"
#include "foundation/InitGameResources.h"
#include "foundation/Resource.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// The process's exit statuses: a bad command line (2) is kept apart from a run that failed (1), so
// that scripts can tell them apart.
constexpr int ExitPlayed = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// The content folder: the one asked for, else the working folder's, else the source tree's.
std::optional<std::filesystem::path> FindResources(const std::string& asked) {
    namespace fs = std::filesystem;
    std::vector<fs::path> candidates;
    // A folder asked for is the only candidate: if it does not fit, there is no fallback to the
    // defaults, and the caller reports the failure.
    if (!asked.empty()) {
        candidates.emplace_back(asked);
    } else {
        candidates.emplace_back("resources/CSResources");
        candidates.emplace_back(fs::path(CSCLIENT_SOURCE_DIR) / "resources" / "CSResources");
    }
    for (const fs::path& c : candidates) {
        // The error_code overload does not throw: a missing or unreadable folder just counts as no
        // match, and the next candidate is tried.
        std::error_code ec;
        if (fs::is_directory(c / "GVG", ec)) {
            return c;
        }
    }
    return std::nullopt;
}

// Log lines go to standard error, after the progress line is wiped; warnings and errors are
// counted, since an error of the simulation means the run did not work.
struct LogCounter {
    int warnings = 0;
    int errors = 0;
    bool verbose = false;
    bool progressShown = false;
};
// Shared by the console sink, which counts, and by Run and PlayRoad, which read the counts for the
// summary and the exit status.
LogCounter gLog;

void WipeProgress() {
    if (gLog.progressShown) {
        // Back to the first column, then erase to the end of the line; the progress line has no
        // line break, so the cursor is still on it.
        std::fputs("\r\033[K", stderr);
        gLog.progressShown = false;
    }
}

// Warnings and errors are counted and written whatever the verbosity; other levels are written
// only with verbose set, and are not counted.
void ConsoleToStderr(engine::ConsoleLevel level, std::string_view text) {
    if (level == engine::ConsoleLevel::Warning) {
        ++gLog.warnings;
    } else if (level == engine::ConsoleLevel::Error) {
        ++gLog.errors;
    } else if (!gLog.verbose) {
        return;
    }
    // Comes after the early return, so that a dropped line leaves the progress line standing.
    WipeProgress();
    std::fwrite(text.data(), 1, text.size(), stderr);
    if (!text.ends_with('\n')) {
        std::fputc('\n', stderr);
    }
}

// The headless sign-in's log: warnings and errors only, each on one line (the call stack left out), so
// that a server tried again and again gives one line per attempt.
void OneLineToStderr(engine::ConsoleLevel level, std::string_view text) {
    if (level == engine::ConsoleLevel::Info) {
        return;
    }
    // Without a line break find gives npos, and substr then keeps the whole text.
    const std::string_view first = text.substr(0, text.find('\n'));
    std::fwrite(first.data(), 1, first.size(), stderr);
    std::fputc('\n', stderr);
}

// The value at a fraction (0 to 1) of the sorted order, without sorting fully; it reorders the
// caller's vector. Empty input gives 0.
double Percentile(std::vector<float>& values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    // Rounded down: 1000 values at 0.99 give 0.99 * 999 = 989.01, so index 989. Using size - 1
    // keeps a fraction of 1 on the last element.
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    // Puts at this index the element a full sort would put there, which is all that is read.
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
    return values[index];
}

// The window's match when it is asked for (or a display is there and nothing asks for the robots'
// match); nothing when the robots' match is to be played headless, with one line saying why when a
// window was wanted but none opened.
std::optional<int> PlayInWindow(const MatchOptions& options, const std::filesystem::path& root) {
    using Display = MatchOptions::Display;
    if (options.display == Display::Headless ||
        (options.display == Display::Auto && options.robotMatchAsked)) {
        return std::nullopt;
    }
    // Checked for Auto only: when the window is asked for outright, opening it is tried even with
    // neither variable set, and the backend's own error becomes the reason.
    if (options.display == Display::Auto && !DisplayNamed()) {
        std::cerr << "csclient: no display (DISPLAY and WAYLAND_DISPLAY are not set): the robots' match is "
                     "played headless\n";
        return std::nullopt;
    }
    // The other fields keep their defaults: no frame limit, no clock of its own, the default
    // player name.
    WindowMatchOptions window;
    window.resources = root;
    window.server = options.server;
    std::string why;
    const std::optional<int> status = RunWindowMatch(window, why);
    if (!status) {
        std::cerr << "csclient: no window opens (" << why << ")"
                  << (options.display == Display::Window ? "\n" : ": the robots' match is played headless\n");
        // A window asked for outright must not turn into a headless match, so a status is returned
        // and Run stops. Under Auto the empty status goes back, and Run carries on headless.
        if (options.display == Display::Window) {
            return ExitFailed;
        }
    }
    return status;
}

// Plays the match, in a window if PlayInWindow settles on one, else headless, and turns the
// outcome into an exit status.
int Run(const MatchOptions& options) {
    const auto root = FindResources(options.resources);
    if (!root) {
        std::cerr << "csclient: no content folder (a folder holding GVG/) at "
                  << (options.resources.empty() ? std::string("resources/CSResources") : options.resources)
                  << "; pass --resources DIR\n";
        return ExitFailed;
    }
    // Any status, a failure too, ends the run here. Only an empty one reaches the headless set-up
    // below, and then RunWindowMatch has not set up the resources.
    if (const auto windowed = PlayInWindow(options, *root)) {
        return *windowed;
    }
    Resource::Init(root->string(), std::make_unique<FileSystemResourceLoader>());
    WireCombatStartupHooks();
    InitGameResources::Init();

    const int limit = GVG::common().玩家数量上限;
    // A limit of zero or less is taken as a sign that the rules were not read, and is caught
    // before it is compared with the robots asked for.
    if (limit <= 0) {
        std::cerr << "csclient: the team-match rules (GVG/GVGCommon.xml under " << root->string()
                  << ") could not be read\n";
        return ExitFailed;
    }
    // This can be checked only now, since the limit comes from the game's rules. It is still a
    // mistake in the command line, hence the usage status.
    if (options.robots > limit) {
        std::cerr << "csclient: --robots " << options.robots << " is more than the match holds (" << limit
                  << ")\n";
        return ExitUsage;
    }
    const std::unique_ptr<HeadlessMatch> match = HeadlessMatch::Create(options);
    if (!match) {
        std::cerr << "csclient: no map named '" << options.map << "'; the maps are:";
        // The names come from the loaded maps, so the list fits the content folder in use.
        for (const std::string& name : GVG::gvgList()) {
            std::cerr << ' ' << name;
        }
        std::cerr << "\n";
        return ExitFailed;
    }

    using Clock = std::chrono::steady_clock;
    // No progress line when standard error goes to a file or a pipe, where the control characters
    // would end up in the text.
    const bool drawProgress = options.progress && ::isatty(STDERR_FILENO) != 0;
    std::vector<float> tickMicros;
    // Room for one time per tick up to the limit, so that the vector need not grow while ticks are
    // being timed.
    tickMicros.reserve(static_cast<std::size_t>(match->tickLimit()));
    const Clock::time_point start = Clock::now();
    Clock::time_point lastDraw = start;
    Clock::time_point before = start;
    // Ends when Step returns false or the tick limit is reached. The Step that returns false adds
    // no time to the list.
    while (match->Step()) {
        const Clock::time_point after = Clock::now();
        tickMicros.push_back(std::chrono::duration<float, std::micro>(after - before).count());
        // One clock reading closes a tick's interval and opens the next one's.
        before = after;
        if (match->ticks() >= match->tickLimit()) {
            break;
        }
        // At most about ten redraws a second. Counting from the start, a match over within 100 ms
        // never shows the line.
        if (drawProgress && after - lastDraw > std::chrono::milliseconds(100)) {
            lastDraw = after;
            std::fprintf(stderr, "\r\033[K%s", FormatMatchProgress(*match).c_str());
            // Tells WipeProgress that there is a line to erase before other output.
            gLog.progressShown = true;
        }
    }
    const Clock::time_point end = Clock::now();
    // Clears the last progress line before the report is printed.
    WipeProgress();

    MatchSpeed speed;
    speed.wallSeconds = std::chrono::duration<double>(end - start).count();
    speed.p99TickMicros = Percentile(tickMicros, 0.99);
    // Percentile has reordered the times, which does not matter for the maximum.
    speed.maxTickMicros = tickMicros.empty() ? 0 : *std::max_element(tickMicros.begin(), tickMicros.end());
    const MatchResult result = match->Result();
    std::cout << FormatMatchReport(result, speed);
    if (gLog.warnings > 0 || gLog.errors > 0) {
        std::cout << "log: " << gLog.warnings << " warnings, " << gLog.errors << " errors\n";
    }
    // Reached when the loop stopped without a result, as at the tick limit; the report above is
    // printed all the same.
    if (!result.finished) {
        std::cerr << "csclient: the match had no result after " << result.ticks << " ticks\n";
        return ExitFailed;
    }
    // A finished match still fails if errors were logged; warnings alone do not change the status.
    return gLog.errors > 0 ? ExitFailed : ExitPlayed;
}

// The headless road against the server named by --server; the client's errors are counted as in a match.
int PlayRoad(const MatchOptions& options) {
    const auto root = FindResources(options.resources);
    if (!root) {
        std::cerr << "csclient: no content folder (a folder holding GVG/); pass --resources DIR\n";
        return ExitFailed;
    }
    HeadlessRoadOptions road;
    road.resources = *root;
    road.screenshots = options.road;
    road.server = options.server;
    // main has installed ConsoleToStderr by now, so errors logged along the road are counted in
    // gLog.
    const int status = RunHeadlessRoad(road, std::cout);
    if (gLog.errors > 0) {
        std::cout << "log: " << gLog.warnings << " warnings, " << gLog.errors << " errors\n";
    }
    // Any non-zero status of the road becomes 1, and a road that reports 0 still fails once an
    // error was logged.
    return status == 0 && gLog.errors == 0 ? ExitPlayed : ExitFailed;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    // Recognised only as the first argument, and handled before the match options are parsed, so
    // those do not apply to a sign-in.
    if (!args.empty() && args[0] == "--login") {
        const engine::ScopedConsoleSink sink(&OneLineToStderr);
        WireLogToEngineConsole();
        const auto root = FindResources("");
        if (!root) {
            std::cerr << "csclient: no content folder (resources/CSResources)\n";
            return ExitFailed;
        }
        // Stays empty when no address follows --login, which leaves the choice to
        // RunHeadlessLogin.
        std::optional<std::string> address;
        if (args.size() > 1) {
            address = std::string(args[1]);
        }
        return RunHeadlessLogin(address, *root, std::cout);
    }
    const ParsedCommandLine parsed = ParseMatchCommandLine(args);
    if (parsed.help) {
        std::cout << MatchUsage("csclient");
        return ExitPlayed;
    }
    if (!parsed.options) {
        std::cerr << "csclient: " << parsed.error << "\n(csclient --help lists the options)\n";
        return ExitUsage;
    }
    // Set before the sink is installed, so that the first log line is already filtered as asked.
    gLog.verbose = parsed.options->verbose;
    // Lives outside the try, so it is still installed while the catch block runs.
    const engine::ScopedConsoleSink sink(&ConsoleToStderr);
    WireLogToEngineConsole();
    try {
        // The road comes first, then the screenshot, then the match: with several given, the
        // earlier one wins and the others are ignored.
        if (!parsed.options->road.empty()) {
            return PlayRoad(*parsed.options);
        }
        if (!parsed.options->screenshot.empty()) {
            return WriteDemoScreenshot(parsed.options->screenshot) ? ExitPlayed : ExitFailed;
        }
        return Run(*parsed.options);
    } catch (const std::exception& e) {
        // An exception can leave the loop in Run with the progress line still showing.
        WipeProgress();
        std::cerr << "csclient: " << e.what() << "\n";
        return ExitFailed;
    }
}
