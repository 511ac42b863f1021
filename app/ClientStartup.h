#pragma once

// ClientStartup: fills the combat client's start-up slots (emptying the presentation factories and
// preload actions before the presentation classes register theirs) and installs the combat screen's
// default input source for match scenes, and points the services' and the combat client's window
// hooks at the common interface's windows.

void WireClientStartupHooks();
