#pragma once

// ClientStartup: fills the combat client's start-up slots (emptying the presentation factories and
// preload actions before the presentation classes register theirs), installs the combat screen's
// default input source for match scenes, fills the player record's hooks into the match, registers
// the match scenes and the menus' scenes with the running engine, installs the team match's result
// window and points the services' and the combat client's window hooks at the common interface's
// windows and the combat screen's panels.

void WireClientStartupHooks();

// Takes the client down as the program ends: leaves the match (without a scene), ends the result
// routine, closes the links, stops every routine, drops the player record and the configuration's
// address given on the command line, and empties the message registry as a fresh process has it.
void ShutDownClient();
