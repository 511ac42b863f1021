#pragma once

// ConfigRedaction: configuration texts as they may be written to a log. Every key is shown, but a
// value only where the key is one of those known to hold nothing secret (addresses, switches, the
// version, notices: kShownKeys); every other value is "***", whatever the key is called. Comment
// lines are left out, since nothing tells what they hold.

#include <array>
#include <string>
#include <string_view>

class ConfigRedaction {
public:
    ConfigRedaction() = delete;

    static constexpr std::string_view kRedacted = "***";
    static constexpr std::array<std::string_view, 14> kShownKeys{"AndroidConfigUrls",
                                                                 "Maintain",
                                                                 "MaintainContent",
                                                                 "UpdateNotice",
                                                                 "Version",
                                                                 "ClientUrls",
                                                                 "AutoCreateAccount",
                                                                 "BanShu",
                                                                 "AndroidEnabledRecharge",
                                                                 "PingAddrs",
                                                                 "MapDomainName",
                                                                 "GsIp",
                                                                 "GsPort",
                                                                 "DelegateList"};

    // Whether the value of `key` may be logged (exact, case-sensitive, as the tables compare keys).
    static bool IsShownKey(std::string_view key);
    // A configuration text of key=value lines, read as the table reads it (keys trimmed).
    static std::string RedactText(std::string_view text);
    // A JSON object of the server configuration, written on one line. A text that is no such object (or
    // that the bounded parse refuses) is not written at all: only its length and why are given.
    static std::string RedactJson(std::string_view text);
};
