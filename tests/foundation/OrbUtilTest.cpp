#include "foundation/OrbUtil.h"

#include "LogCapture.h"
#include "engine/TestHost.h"

#include <gtest/gtest.h>

namespace {

TEST(OrbUtilDeviceUUID, IsEmptyUntilStoredAndSurvivesARestart) {
    engine::TestHost host;
    EXPECT_EQ(OrbUtil::GetDeviceUUID(), "");
    OrbUtil::SetDeviceUUID("bound-key-1");
    EXPECT_EQ(OrbUtil::GetDeviceUUID(), "bound-key-1");
    EXPECT_EQ(host.GetEngine().GetPlayerPrefs().GetString("DeviceUUID"), "bound-key-1");
    host.Step();
    host.Restart();
    EXPECT_EQ(OrbUtil::GetDeviceUUID(), "bound-key-1");
    OrbUtil::SetDeviceUUID("");
    EXPECT_EQ(OrbUtil::GetDeviceUUID(), "");
}

TEST(OrbUtilDeviceUUID, WithoutAnEngineNothingIsStoredAndTheValueIsNotLogged) {
    LogCapture log;
    OrbUtil::SetDeviceUUID("SECRET-IDENTITY");
    EXPECT_EQ(OrbUtil::GetDeviceUUID(), "");
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "no running engine"), 2);
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "SECRET"), 0);
}

} // namespace
