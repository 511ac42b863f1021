#pragma once

// The start-up steps of the login and player services: the error-log reporter, the message registry
// with the services' handlers bound to their slots, and the one client connection.
void WireServicesStartupHooks();
