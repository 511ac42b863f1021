#include "foundation/OrbUtil.h"

#include "engine/Engine.h"
#include "foundation/Util.h"

std::string OrbUtil::GetDeviceUUID() {
    engine::Engine* running = engine::Engine::TryCurrent();
    if (running == nullptr) {
        Util::LogError("OrbUtil.GetDeviceUUID: no running engine");
        return {};
    }
    return running->GetPlayerPrefs().GetString(kDeviceUUIDKey);
}

void OrbUtil::SetDeviceUUID(std::string_view account) {
    engine::Engine* running = engine::Engine::TryCurrent();
    if (running == nullptr) {
        Util::LogError("OrbUtil.SetDeviceUUID: no running engine; the device identity is not stored");
        return;
    }
    running->GetPlayerPrefs().SetString(kDeviceUUIDKey, account);
}
