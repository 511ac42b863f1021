/*
 * Caches the version text, treating empty as not yet loaded.
 */
#include "services/GameVersion.h"

#include "foundation/Resource.h"

const std::string& GameVersion::version() {
    if (sVersion.empty()) {
        sVersion = Resource::LoadAsString("Version.txt");
    }
    return sVersion;
}
