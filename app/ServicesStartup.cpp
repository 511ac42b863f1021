#include "app/ServicesStartup.h"

#include "foundation/StartupHooks.h"
#include "net/NetworkClient.h"
#include "net/messages/Msg.h"
#include "services/IAProduct.h"
#include "services/LogReporter.h"
#include "services/Login.h"
#include "services/MyPlayer.h"
#include "services/PlayerDailyTaskData.h"
#include "services/PlayerMagicBoxSequenceData.h"
#include "services/PlayerMailData.h"
#include "services/PlayerPackageData.h"

void WireServicesStartupHooks() {
    StartupHooks::Set(StartupStep::LogReporterInit, [] { LogReporter::Init(); });
    StartupHooks::Set(StartupStep::MsgInit, [] {
        Msg::Init();
        Login::BindHandlers();
        MyPlayer::BindHandlers();
        PlayerPackageData::BindHandlers();
        PlayerMailData::BindHandlers();
        PlayerDailyTaskData::BindHandlers();
        PlayerMagicBoxSequenceData::BindHandlers();
        IAProduct::BindHandlers();
    });
    StartupHooks::Set(StartupStep::NetworkClientInit, [] { NetworkClient::Init(); });
}
