#include "ui/menus/MenuHandlers.h"

#include "net/messages/MsgHandle.h"
#include "ui/menus/UIMainDailyTask.h"

namespace MenuHandlers {

void Bind() {
    MsgHandle::Bind("UIMainDailyTask.HandleCmdDailyTaskReward", &UIMainDailyTask::HandleCmdDailyTaskReward);
}

} // namespace MenuHandlers
