#include "services/BuildSettings.h"

#ifndef CSCLIENT_GOOGLE_CLIENT_ID
#define CSCLIENT_GOOGLE_CLIENT_ID ""
#endif

std::string_view BuildSettings::GoogleClientId() {
    return CSCLIENT_GOOGLE_CLIENT_ID;
}
