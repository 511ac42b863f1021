#pragma once

// HeadlessRoad: `csclient --road DIR --server URL` plays the client's whole road without a display, as a
// player would on the phone, with scripted pointer taps and keys: the login screen signs in; on a first
// start the tutorial is played to its result and "Main"; each tab of "Main" and the mail window are
// shown; an online match against the server is played to its result screen with its rewards, the
// password cards fly into their counter and a reward box is unlocked (for diamonds) and opened; an
// offline match is played by the scripted player to its result; something is bought in the store, a
// mail collected and a daily task's reward taken, and the road ends in "Main". Each screen reached is
// saved as a PNG into DIR, named by its step ("01-login.png", ...), drawn by the SDL2 software renderer
// offscreen at 1280x720. It prints the online match's result table and the client's peak resident
// memory. A step that cannot be taken because the server has nothing for it (no mail, no task done)
// is skipped with a line saying so; a step whose screen is not reached within its bounded wait ends
// the road with one line naming the step.

#include "app/MatchReport.h"
#include "combat/match/Frame.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct HeadlessRoadOptions {
    // The content folder (the one holding "GVG/").
    std::filesystem::path resources;
    // Where the screenshots go (made when missing).
    std::filesystem::path screenshots;
    // The server configuration's address.
    std::string server;
    // Tests: the longest real time any one step may take before the road gives up on it.
    std::chrono::seconds stepLimit{120};
    // The longest real time a match's play may take, to its result screen.
    std::chrono::seconds matchLimit{600};
    // Tests: called once the client has started, before the login screen (e.g. to shorten the
    // matches' rules, which the start-up has just loaded).
    std::function<void()> afterStartUp;
};

struct HeadlessRoadReport {
    // The screens reached, by step name, in order; and the steps skipped, each with its reason.
    std::vector<std::string> screens;
    std::vector<std::string> skipped;
    // The step the road stopped at, empty when it went to its end.
    std::string failedStep;
    // The online match as played: its result table, its map and seed, the frames its server released
    // (as the client executed them) and the match's state hash when it was decided.
    std::optional<MatchResult> online;
    std::vector<std::shared_ptr<Frame>> onlineFrames;
    std::uint64_t onlineHashAtResult = 0;
    // The client's peak resident memory in KiB and the road's wall time.
    long peakResidentKiB = 0;
    double wallSeconds = 0;
};

// Plays the road, printing its lines to `out`; 0 when it went to its end, 1 when a step failed.
int RunHeadlessRoad(const HeadlessRoadOptions& options, std::ostream& out,
                    HeadlessRoadReport* report = nullptr);
