#pragma once

// CombatStartup: fills the simulation's start-up slots (templates, scene-object factories, the mode
// templates) so that the foundation's start-up sequence loads them in its fixed order, and sends the
// foundation's log lines to the engine's console.

void WireCombatStartupHooks();
void WireLogToEngineConsole();
