// Reply header lines from untrusted bytes: every reader answers nothing or a value that keeps its
// promises (a status code of three digits, counts that are not negative, a range within its total
// whose length is a 64-bit count).

#include "foundation/HttpHeaders.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    if (const auto status = HttpHeaders::ParseStatusLine(line);
        status && (status->code < 100 || status->code > 999)) {
        std::abort();
    }
    if (const auto length = HttpHeaders::ParseContentLength(line); length && *length < 0) {
        std::abort();
    }
    if (const auto range = HttpHeaders::ParseContentRange(line)) {
        if (range->first < 0 && range->total < 0) {
            std::abort(); // "bytes */*" says nothing
        }
        if (range->first >= 0) {
            if (range->last < range->first || range->last == std::numeric_limits<std::int64_t>::max() ||
                (range->total >= 0 && range->last >= range->total)) {
                std::abort();
            }
        }
    }
    (void)HttpHeaders::Value(line, "ETag");
    (void)HttpHeaders::IsEndOfHeaders(line);
    return 0;
}
