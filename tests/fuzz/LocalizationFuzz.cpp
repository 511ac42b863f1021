// Localisation tables from untrusted bytes: a table that is not a JSON object of texts is refused with
// a log line, and every lookup still answers (the key itself for a missing text).

#include "FuzzContent.h"
#include "foundation/Localization.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Replace("Localization/fz.json", std::span(data, size));
    Localization::Reload();
    const bool usable = Localization::SetCurrentLanguage("fz");
    for (const char* term : {"消息框/确定", "App_Name", "Hero/KillerX", "", "RobotName/1"}) {
        (void)Localization::GetTranslation(term);
        (void)Localization::HasTranslation(term, "fz");
    }
    if (usable) {
        Localization::SetCurrentLanguage(Localization::kDefaultLanguage);
    }
    return 0;
}
