#include "foundation/Localization.h"

#include "engine/ui/LocalizedText.h"
#include "foundation/Resource.h"
#include "foundation/Util.h"
#include "platform/BoundedJson.h"

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string_view>

namespace {

using Terms = std::map<std::string, std::string, std::less<>>;

struct Tables {
    std::string current{Localization::kDefaultLanguage};
    // Per language: its terms, or nothing when it has no readable table.
    std::map<std::string, std::optional<Terms>, std::less<>> languages;
    // Terms looked up in a table that has no text for them, until TakeMissedTerms.
    std::set<std::string, std::less<>> missed;
};

Tables& State() {
    static Tables tables;
    return tables;
}

std::optional<Terms> ReadTable(std::string_view language) {
    const std::string path = std::string(Localization::kTableFolder) + std::string(language) + ".json";
    const auto bytes = Resource::LoadAsBinary(path);
    if (!bytes) {
        Util::LogError("Localization: there is no term table for the language \"" + std::string(language) +
                       "\" (" + path + ")");
        return std::nullopt;
    }
    const auto json = platform::ParseBoundedJson<nlohmann::json>(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), platform::kAssetJson);
    if (!json || !json->is_object()) {
        Util::LogError("Localization: the term table " + path + " is not a JSON object of texts");
        return std::nullopt;
    }
    Terms terms;
    for (const auto& [key, text] : json->items()) {
        if (!text.is_string()) {
            Util::LogWarning("Localization: the term \"" + key + "\" of " + path + " has no text");
            continue;
        }
        terms.emplace(key, text.get<std::string>());
    }
    return terms;
}

// The terms of `language`, read on first use; null when it has no usable table.
const Terms* Table(std::string_view language) {
    Tables& tables = State();
    auto it = tables.languages.find(language);
    if (it == tables.languages.end()) {
        it = tables.languages.emplace(std::string(language), ReadTable(language)).first;
    }
    return it->second ? &*it->second : nullptr;
}

const std::string* Find(std::string_view term, std::string_view language) {
    const Terms* terms = Table(language.empty() ? std::string_view(State().current) : language);
    if (terms == nullptr) {
        return nullptr;
    }
    const auto it = terms->find(term);
    return it != terms->end() ? &it->second : nullptr;
}

} // namespace

std::string Localization::CurrentLanguage() {
    return State().current;
}

namespace {

// The interface's localised texts look their terms up here.
const bool kTermsServeTheInterface = [] {
    engine::ui::LocalizedText::SetResolver(
        [](std::string_view term) { return Localization::GetTranslation(term); });
    return true;
}();

} // namespace

bool Localization::SetCurrentLanguage(std::string_view language) {
    if (language.empty() || Table(language) == nullptr) {
        Util::LogError("Localization: the language \"" + std::string(language) +
                       "\" cannot be used; it stays \"" + State().current + "\"");
        return false;
    }
    const bool changed = State().current != language;
    State().current = std::string(language);
    if (changed) {
        engine::ui::LocalizedText::NotifyLanguageChanged();
    }
    return true;
}

std::string Localization::GetTranslation(std::string_view term, bool fixForRTL, int maxLineLengthForRTL,
                                         bool ignoreRTLnumbers, bool applyParameters,
                                         const engine::Handle<engine::GameObject>& localParametersRoot,
                                         std::string_view overrideLanguage) {
    static_cast<void>(fixForRTL);
    static_cast<void>(maxLineLengthForRTL);
    static_cast<void>(ignoreRTLnumbers);
    static_cast<void>(applyParameters);
    static_cast<void>(localParametersRoot);
    const std::string* text = Find(term, overrideLanguage);
    if (text == nullptr &&
        Table(overrideLanguage.empty() ? std::string_view(State().current) : overrideLanguage) != nullptr) {
        State().missed.emplace(term);
    }
    return text != nullptr ? *text : std::string(term);
}

std::vector<std::string> Localization::TakeMissedTerms() {
    std::set<std::string, std::less<>> missed;
    missed.swap(State().missed);
    return {missed.begin(), missed.end()};
}

bool Localization::HasTranslation(std::string_view term, std::string_view language) {
    return Find(term, language) != nullptr;
}

void Localization::Reload() {
    Tables& tables = State();
    tables.languages.clear();
    tables.missed.clear();
}
