/*
 * Fills two handler slots; both binds are tried before the results are combined, so one failure
 * does not skip the other.
 */
#include "net/lockstep/LockstepHandlers.h"

#include "net/lockstep/FrameSyncClient.h"
#include "net/lockstep/TimeSync.h"
#include "net/messages/MsgHandle.h"

bool BindLockstepHandlers() {
    const bool time = MsgHandle::Bind("HandleReqTimeSync", &HandleReqTimeSync::Handle);
    const bool release = MsgHandle::Bind("HandleCmdReleaseFrames", &FrameSyncClient::HandleCmdReleaseFrames);
    return time && release;
}
