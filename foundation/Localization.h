#pragma once

// Localization: the term tables that resolve term keys ("登录/密码不正确") to the texts of the current
// language. One table per language, the resource "Localization/<language>.json" (Resource, under the
// root "CSResources"): a JSON object of term key to text. A table is read on its first use and kept
// (also its absence, logged once); a key without text gives the key itself.
//
// Our tables hold left-to-right languages only and no library parameters, so the right-to-left and
// parameter arguments of GetTranslation are accepted and change nothing.
// Main thread only.

#include "engine/Handle.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
} // namespace engine

class Localization {
public:
    Localization() = delete;

    static constexpr std::string_view kDefaultLanguage = "zh-CN";
    static constexpr std::string_view kTableFolder = "Localization/";

    // The language of lookups that name none; "zh-CN" until changed.
    static std::string CurrentLanguage();
    // Makes `language` current when its table can be read; otherwise logs an error, keeps the current
    // language and answers false.
    static bool SetCurrentLanguage(std::string_view language);

    // The text of `term` in `overrideLanguage`, or in the current language when that is empty; the term
    // itself when the table has no text for it (or there is no table).
    static std::string GetTranslation(std::string_view term, bool fixForRTL = true,
                                      int maxLineLengthForRTL = 0, bool ignoreRTLnumbers = true,
                                      bool applyParameters = false,
                                      const engine::Handle<engine::GameObject>& localParametersRoot = nullptr,
                                      std::string_view overrideLanguage = {});
    // Whether the table of `language` (the current one when empty) has a text for `term`: for callers
    // that read numbered terms until the first missing one.
    static bool HasTranslation(std::string_view term, std::string_view language = {});

    // The terms that GetTranslation was asked for and that a readable table has no text for (each shown
    // as its key), in order, since the last call: what the content checks record while screens run.
    static std::vector<std::string> TakeMissedTerms();
    // Forgets the tables read so far (and the missed terms); the next lookups read them again.
    static void Reload();
};
