#pragma once

// BindingRequests: which binding requests this client has sent and not yet seen answered: the Google
// account, the device link and the phone number. A binding reply hands out a new device identity (the
// preference "DeviceUUID" that the next login uses), so a reply is taken only while its request is
// outstanding; any other is logged and ignored. A new login forgets them all. Main thread only.

#include <string_view>

enum class BindingRequest { Google, Device, Phone };

namespace BindingRequests {

void Sent(BindingRequest request);
bool IsOutstanding(BindingRequest request);
// The request is answered (or its answer was turned down by the player).
void Answered(BindingRequest request);
// Whether a reply of `reply` (for the log) may be taken: true while the request is outstanding; false,
// with a warning, otherwise.
bool Accept(BindingRequest request, std::string_view reply);
void Reset();

// Ends the main-server link so that the player record returns to the login, which signs in with the
// device identity a binding has stored.
void DropMainServerLink();

} // namespace BindingRequests
