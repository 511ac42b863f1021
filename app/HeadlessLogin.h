#pragma once

// HeadlessLogin: `csclient --login [HOST:PORT]` signs in without a window. With an address it logs in
// to that game server directly; without one it first fetches the server configuration named by the
// local configuration ("AndroidConfigUrls") and takes the game server's address from it. It prints
// every status line and, once signed in, the player's name; otherwise one final line that says why the
// sign-in failed (the server could not be reached, did not answer in time, or refused).

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

// 0 when signed in, 1 when not (the last line says why), 2 for an address that does not parse.
// `dataDirectory` holds the preferences (the device account); empty: the engine's default folder.
int RunHeadlessLogin(const std::optional<std::string>& hostPort, const std::filesystem::path& resources,
                     std::ostream& out, const std::filesystem::path& dataDirectory = {});
