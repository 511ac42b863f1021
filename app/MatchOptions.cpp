/*
 * Turns the program's arguments into a MatchOptions, or into an error line or a help request, and
 * builds the help text. One loop reads the arguments from left to right: flags are dealt with
 * first, then options with a value are split, checked against the known names, converted and
 * stored. Numbers and difficulties go through two small parsers that answer nullopt for bad text,
 * which the loop turns into a message quoting it. The options reach the result only after the
 * whole line has passed, so a caller finds them set, or an error, or the help flag.
 */
#include "app/MatchOptions.h"

#include <charconv>
#include <cstdint>

namespace {

// Accepts the text only when the number fills it entirely. For "12x" from_chars reads 12 and stops
// at the x, so end is not the end of the text and the result is nullopt. A leading minus is read,
// a leading plus or space is not, and a number too large for int fails through ec.
std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Names are compared first, exactly and with case, in English or Chinese; only then is the text
// tried as a number. "hard" matches the last row, "2" matches no name and goes on to the cast,
// while "Hard" and "4" give nullopt.
std::optional<HeroRobotDifficulty> ParseDifficulty(std::string_view text) {
    struct Name {
        std::string_view english;
        std::string_view chinese;
        HeroRobotDifficulty value;
    };
    static constexpr Name names[] = {
        {"none", "无AI", HeroRobotDifficulty::无AI},
        {"easy", "简单", HeroRobotDifficulty::简单},
        {"medium", "中等", HeroRobotDifficulty::中等},
        {"hard", "困难", HeroRobotDifficulty::困难},
    };
    for (const Name& n : names) {
        if (text == n.english || text == n.chinese) {
            return n.value;
        }
    }
    // The range test must come before the cast, which would turn any int into an enum value
    // without complaint. The cast also ties the digits users type to the numbering of
    // HeroRobotDifficulty, so renumbering that enum changes what 0 to 3 select.
    if (const auto number = ParseInt(text); number && *number >= 0 && *number <= 3) {
        return static_cast<HeroRobotDifficulty>(*number);
    }
    return std::nullopt;
}

} // namespace

ParsedCommandLine ParseMatchCommandLine(std::span<const std::string_view> args) {
    ParsedCommandLine parsed;
    MatchOptions options;
    // Records the message and returns a copy of parsed, so each check below can leave in one
    // statement. parsed.options is still unset whenever this runs, hence a result with an error
    // carries no options.
    const auto fail = [&parsed](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Help ends the reading at once: mistakes further along the line are not reported, but one
        // before it has already returned its error.
        if (arg == "-h" || arg == "--help") {
            parsed.help = true;
            return parsed;
        }
        if (arg == "--no-progress") {
            options.progress = false;
            continue;
        }
        if (arg == "--verbose") {
            options.verbose = true;
            continue;
        }
        // Both flags write the same field, so the later one on the line wins.
        if (arg == "--window" || arg == "--headless") {
            options.display =
                arg == "--window" ? MatchOptions::Display::Window : MatchOptions::Display::Headless;
            continue;
        }
        // The options with a value take it as the next argument or after '='.
        std::string_view name = arg;
        // Being optional, it tells "--map" (no value yet, take the next argument) from "--map=" (a
        // value is there, and it is empty).
        std::optional<std::string_view> value;
        // Splits at the first '=' only, so a value may contain more of them: "--map=a=b" gives the
        // name "--map" and the value "a=b".
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        // An option with a value has to be listed here as well as in the chain below, whose last
        // branch takes whatever name is left to be --difficulty. Testing the name before fetching
        // a value also means an unknown option at the end of the line is reported as unknown, not
        // as lacking a value.
        const bool known = name == "--map" || name == "--seed" || name == "--robots" ||
                           name == "--difficulty" || name == "--resources" || name == "--screenshot" ||
                           name == "--server" || name == "--road";
        if (!known) {
            return fail("unknown option '" + std::string(arg) + "'");
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                return fail("option " + std::string(name) + " needs a value");
            }
            // Moving i on keeps the loop from reading the value as an option of its own. The next
            // argument is taken whatever it looks like, so "--seed --verbose" fails with
            // "--verbose" quoted as the bad seed.
            value = args[++i];
        }
        // Stays true once set, whatever options follow. It notes that the option was given at all,
        // which the values cannot show: "--seed 1" leaves seed equal to its default.
        options.robotMatchAsked = options.robotMatchAsked || name == "--map" || name == "--seed" ||
                                  name == "--robots" || name == "--difficulty";
        if (name == "--map") {
            if (value->empty()) {
                return fail("--map needs a map name");
            }
            options.map = std::string(*value);
        } else if (name == "--screenshot") {
            if (value->empty()) {
                return fail("--screenshot needs a file name");
            }
            options.screenshot = std::string(*value);
        } else if (name == "--server") {
            // An empty value fails this test too, so options.server is empty only when --server
            // was not given; the check after the loop relies on that.
            if (!value->starts_with("http://") && !value->starts_with("https://")) {
                return fail("--server takes the server configuration's http or https address, not '" +
                            std::string(*value) + "'");
            }
            options.server = std::string(*value);
        } else if (name == "--road") {
            if (value->empty()) {
                return fail("--road needs the folder its screenshots go to");
            }
            options.road = std::string(*value);
        } else if (name == "--resources") {
            // Unlike a map or file name, an empty value is let through, since an empty folder
            // stands for the default search.
            options.resources = std::string(*value);
        } else if (name == "--seed") {
            const auto seed = ParseInt(*value);
            if (!seed) {
                return fail("--seed takes a whole number, not '" + std::string(*value) + "'");
            }
            options.seed = *seed;
        } else if (name == "--robots") {
            const auto robots = ParseInt(*value);
            // Only the lower bound is tested here; the upper one depends on the map, which this
            // function does not load.
            if (!robots || *robots < 1) {
                return fail("--robots takes a count of at least 1, not '" + std::string(*value) + "'");
            }
            options.robots = *robots;
        } else {
            const auto difficulty = ParseDifficulty(*value);
            if (!difficulty) {
                return fail("--difficulty takes none, easy, medium or hard (or 0 to 3), not '" +
                            std::string(*value) + "'");
            }
            options.difficulty = *difficulty;
        }
    }
    // Waits until the loop is over so that --road and --server may come in either order.
    if (!options.road.empty() && options.server.empty()) {
        return fail("--road needs --server URL (the play server's configuration address)");
    }
    parsed.options = std::move(options);
    return parsed;
}

// The program name goes in twice, once for each usage line, so the text is built in pieces around
// it. The defaults it quotes (GVGMap01, 1, 10, medium) are typed by hand and must be kept equal to
// the initial values in MatchOptions.
std::string MatchUsage(std::string_view program) {
    std::string text = "usage: ";
    text += program;
    text += " [options]\n"
            "\n"
            "With a display (DISPLAY or WAYLAND_DISPLAY), opens a 1280x720 window and plays an offline\n"
            "team match in it against robots, with mouse and keyboard. Without one, or with --headless\n"
            "or a robot-match option (--map, --seed, --robots, --difficulty), plays an offline team\n"
            "match headless: robots on both camps, to the end of the match, as fast as the machine\n"
            "allows, then prints the result.\n"
            "\n"
            "options:\n"
            "  --window            play in a window (exit status 1 when none opens)\n"
            "  --headless          play the robots' match headless, even with a display\n"
            "  --server URL        in the window: start at the login screen and read the server\n"
            "                      configuration from URL instead of AndroidConfigUrls\n"
            "  --road DIR          with --server: play the client's road headless (sign-in, the\n"
            "                      tutorial, every tab, an online and an offline match, the store,\n"
            "                      mail and tasks) with scripted input, saving a screenshot of each\n"
            "                      screen into DIR; exit status 1 names the step that failed\n"
            "  --map NAME          the map (a name of GVG/GVGList.txt; default GVGMap01)\n"
            "  --seed N            the match's random seed (default 1)\n"
            "  --robots N          robots in all, shared out between the camps (default 10;\n"
            "                      at most the map's player limit)\n"
            "  --difficulty D      none, easy, medium or hard, or 0 to 3 (default medium;\n"
            "                      a robot of difficulty none only picks its hero)\n"
            "  --resources DIR     the content folder (default: resources/CSResources)\n"
            "  --no-progress       no progress line while the match runs\n"
            "  --verbose           also show the simulation's information lines\n"
            "  --screenshot FILE   no match: draw the demo window and save it as a PNG\n"
            "  -h, --help          this text\n"
            "\n"
            "exit status: 0 when the match was played to its end, 1 when it could not be played or\n"
            "the simulation reported an error, 2 for a wrong command line.\n"
            "\n"
            "usage: ";
    text += program;
    text += " --login [HOST:PORT]\n"
            "\n"
            "Signs in headless with the device account, prints the status lines, then the player's\n"
            "name (exit status 0) or one line saying why the sign-in failed (1). With HOST:PORT (a\n"
            "numeric address) it goes straight to that game server; without, it first fetches the\n"
            "server configuration named by AndroidConfigUrls in Config.txt (see the README).\n";
    return text;
}
