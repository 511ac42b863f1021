/*
 * Shows a term's text in the Text beside it. Enabling, a new term on an enabled component and a
 * language change all end in Apply, which reads one resolver shared by the whole program.
 * SetResolver refreshes nothing by itself, so NotifyLanguageChanged has to follow it for texts
 * already showing.
 */
#include "engine/ui/LocalizedText.h"

#include "engine/Engine.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {
namespace {

LocalizedText::Resolver& CurrentResolver() {
    static LocalizedText::Resolver resolver;
    return resolver;
}

} // namespace

LocalizedText::LocalizedText() {
    JoinsSystem<LocalizedTextSystem>();
}

LocalizedText::LocalizedText(std::string term)
    : mTerm(std::move(term)) {
    JoinsSystem<LocalizedTextSystem>();
}

LocalizedText::LocalizedText(const LocalizedText& other)
    : Component(other)
    , mTerm(other.mTerm) {
    JoinsSystem<LocalizedTextSystem>();
}

void LocalizedText::SetTerm(std::string term) {
    mTerm = std::move(term);
    if (IsActiveAndEnabled()) {
        Apply();
    }
}

void LocalizedText::Apply() {
    const auto text = GetComponent<Text>();
    // An empty term leaves the Text's present content alone instead of clearing it.
    if (!text || mTerm.empty()) {
        return;
    }
    const Resolver& resolver = CurrentResolver();
    text->SetText(resolver ? resolver(mTerm) : mTerm);
}

void LocalizedText::SetResolver(Resolver resolver) {
    CurrentResolver() = std::move(resolver);
}

void LocalizedText::NotifyLanguageChanged() {
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) {
        return;
    }
    engine->GetWorld().GetSystem<LocalizedTextSystem>().ForEach(
        [](LocalizedText& localized) { localized.Apply(); });
}

} // namespace engine::ui
