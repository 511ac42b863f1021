#pragma once

// ConfigRedaction: configuration texts as they may be written to a log. The value of every key whose
// name marks a secret (it contains "password", "pwd", "secret", "token" or "key", in any case) is
// replaced by "***"; everything else stays as it was.

#include <string>
#include <string_view>

class ConfigRedaction {
public:
    ConfigRedaction() = delete;

    static constexpr std::string_view kRedacted = "***";

    static bool IsSecretKey(std::string_view key);
    // A configuration text of key=value lines (comment lines, beginning with '#', stay as they are).
    static std::string RedactText(std::string_view text);
    // A JSON text; members with secret names are redacted at every depth. A text that is no JSON is
    // not written at all: only its length is given.
    static std::string RedactJson(std::string_view text);
};
