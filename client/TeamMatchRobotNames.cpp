/*
 * Collects numbered robot names through a lookup function, stopping at the first empty text.
 */
#include "client/TeamMatchRobotNames.h"

#include "foundation/Localization.h"
#include "foundation/ScriptLocalization.h"
#include "foundation/Util.h"

#include <fmt/format.h>

std::vector<std::string> TeamMatchRobotNames(const std::function<std::string(std::string_view)>& lookup) {
    std::vector<std::string> names;
    for (int i = 1; i <= kMaxTeamMatchRobotNames; ++i) {
        std::string name = lookup("RobotName/" + std::to_string(i));
        // Numbering must have no gaps: with texts for 1, 2 and 4, the list holds two names.
        if (name.empty()) {
            break;
        }
        names.push_back(std::move(name));
    }
    Util::Log(fmt::format("机器人名字数量{0}", names.size()));
    return names;
}

std::vector<std::string> TeamMatchRobotNames() {
    return TeamMatchRobotNames([](std::string_view term) {
        // A missing term becomes empty text, which ends the loop above.
        return Localization::HasTranslation(term) ? ScriptLocalization::Get(term) : std::string();
    });
}
