#pragma once

// Start-up wiring of the common interface: the services' message box, the combat client's busy tip and
// loading screen, and the match scenes' loading screen are pointed at this library's windows.
// BindHandlers binds the windows' message handlers; call it after the message table is built.

void InstallCommonWindows();

void BindCommonWindowHandlers();
