#pragma once

// Every text that reached a log: the game's log events and lines, then the engine's console, one per
// line, so that tests can look for secrets in all of them at once.

#include "engine/ConsoleCapture.h"
#include "foundation/LogCapture.h"

#include <string>

inline std::string AllLogText(const LogCapture& log, const ConsoleCapture& console) {
    std::string all;
    for (const auto& event : log.events()) {
        all += event.text + "\n";
    }
    for (const auto& line : log.lines()) {
        all += line.text + "\n";
    }
    for (const auto& [level, text] : console.Lines()) {
        all += text + "\n";
    }
    return all;
}
