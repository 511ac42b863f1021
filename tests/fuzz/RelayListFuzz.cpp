// The relay list of the server configuration ("DelegateList"), from untrusted text: reading it never
// crashes, takes at most the bound of relays, each with a numeric address, and fails only with the
// errors it declares.
//
// Input: the list's text.

#include "foundation/Util.h"
#include "net/IPEndPoint.h"
#include "net/NetworkDelegateExplorer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        // The bound's warning is logged; the fuzzer's own output is what matters here.
        Util::SetConsoleWriter([](Util::ConsoleEntry, std::string_view) {});
        return true;
    }();
    (void)quiet;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<NetworkDelegateExplorer::RelayEntry> entries;
    try {
        NetworkDelegateExplorer::ParseDelegateList(text, entries);
    } catch (const std::invalid_argument&) {
        // an address that is not numeric, or a port that is no number
    } catch (const std::out_of_range&) {
        // a port beyond 32 bits
    }
    if (entries.size() > NetworkDelegateExplorer::kMaxRelays) {
        std::abort();
    }
    for (const NetworkDelegateExplorer::RelayEntry& entry : entries) {
        if (entry.ip.empty() || !IPEndPoint::Parse(entry.ip, 0) || entry.authPort < 0 || entry.pingPort < 0) {
            std::abort();
        }
        if (text.find(entry.ip) == std::string_view::npos) {
            std::abort();
        }
    }
    return 0;
}
