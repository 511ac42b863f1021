#pragma once

// The names a team match gives its robots: the texts of "RobotName/1", "RobotName/2", ... up to the
// first term without text (at most kMaxTeamMatchRobotNames). The match draws from them with its own
// generator, so every side that plays or replays a match must give it the same list.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kMaxTeamMatchRobotNames = 1000;

// Looked up with `lookup` (empty text: no such term).
std::vector<std::string> TeamMatchRobotNames(const std::function<std::string(std::string_view)>& lookup);
// Looked up in the current language's table.
std::vector<std::string> TeamMatchRobotNames();
