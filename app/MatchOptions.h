#pragma once

// MatchOptions: what the headless match runner is asked to play, read from the command line.

#include "combat/match/HeroRobotDifficulty.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

struct MatchOptions {
    std::string map = "GVGMap01";
    int seed = 1;
    int robots = 10;
    HeroRobotDifficulty difficulty = HeroRobotDifficulty::中等;
    // The content folder (the one holding "GVG/", "Heros/", ...); empty: the default search.
    std::string resources;
    // Whether a progress line is drawn while the match runs.
    bool progress = true;
    // Whether the simulation's own information lines are shown (warnings and errors always are).
    bool verbose = false;
    // Instead of a match: the PNG file that a screenshot of the demo window goes to.
    std::string screenshot;
    // Where to play: in a window when there is a display and no robot-match option (--map, --seed,
    // --robots, --difficulty) was given, else headless; or as asked by --window or --headless.
    enum class Display { Auto, Window, Headless };
    Display display = Display::Auto;
    bool robotMatchAsked = false;
    // In the window: the server configuration's address; the client then starts at the login screen
    // and signs in through it instead of playing the offline match at once.
    std::string server;
    // The headless road instead of a match: the folder its screenshots go to (with --server).
    std::string road;
};

struct ParsedCommandLine {
    std::optional<MatchOptions> options; // empty when the line was wrong or help was asked for
    bool help = false;
    std::string error; // what was wrong, for the user
};

// Reads the arguments after the program name.
ParsedCommandLine ParseMatchCommandLine(std::span<const std::string_view> args);

// The text of --help.
std::string MatchUsage(std::string_view program);
