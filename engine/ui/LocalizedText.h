#pragma once

// LocalizedText: shows a localisation term in the Text of its object, applied when it is enabled and
// again whenever the language changes (NotifyLanguageChanged). The terms are looked up through the
// resolver that the localisation service installs; without one the term key itself shows.

#include "engine/Component.h"
#include "engine/ComponentSystem.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine::ui {

class LocalizedText;
class LocalizedTextSystem final : public ComponentSystem<LocalizedText> {};

class LocalizedText final : public Component {
public:
    using Resolver = std::function<std::string(std::string_view term)>;

    LocalizedText();
    explicit LocalizedText(std::string term);
    LocalizedText(const LocalizedText& other);

    const std::string& GetTerm() const { return mTerm; }
    // Sets the term and applies it at once when enabled.
    void SetTerm(std::string term);
    // Writes the term's text into the object's Text.
    void Apply();

    static void SetResolver(Resolver resolver);
    // Re-applies every enabled LocalizedText of the running engine.
    static void NotifyLanguageChanged();

protected:
    void OnEnable() override { Apply(); }

private:
    std::string mTerm;
};

} // namespace engine::ui
