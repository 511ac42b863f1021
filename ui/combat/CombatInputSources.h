#pragma once

// Start-up wiring of the combat input sources: until the combat screen selects its touch source, a
// match scene that asks for a default source gets the keyboard and mouse one.

void InstallDefaultCombatInputSource();
