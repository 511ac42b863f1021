#pragma once
// Binds the lockstep's global message handlers to their slots of the handler table (after Msg::Init):
// "HandleReqTimeSync" and "HandleCmdReleaseFrames".
bool BindLockstepHandlers();
