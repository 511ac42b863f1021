#include "net/messages/GzipBytes.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

constexpr int kGzipWindowBits = 16 + 15;
constexpr std::size_t kPiece = 4096;

} // namespace

namespace GzipBytes {

std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> bytes) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("gzip: deflateInit2 failed");
    }
    std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(bytes.size())));
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    const std::size_t written = out.size() - z.avail_out;
    deflateEnd(&z);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("gzip: deflate failed (" + std::to_string(result) + ")");
    }
    out.resize(written);
    return out;
}

std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> gzip, std::size_t maxBytes) {
    z_stream z{};
    if (inflateInit2(&z, kGzipWindowBits) != Z_OK) {
        throw std::runtime_error("gzip: inflateInit2 failed");
    }
    z.next_in = const_cast<Bytef*>(gzip.data());
    z.avail_in = static_cast<uInt>(gzip.size());
    std::vector<std::uint8_t> out;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        if (out.size() >= maxBytes) {
            inflateEnd(&z);
            throw std::runtime_error("gzip: inflates beyond " + std::to_string(maxBytes) + " bytes");
        }
        const std::size_t old = out.size();
        const std::size_t piece = std::min(kPiece, maxBytes - old);
        out.resize(old + piece);
        z.next_out = out.data() + old;
        z.avail_out = static_cast<uInt>(piece);
        result = inflate(&z, Z_NO_FLUSH);
        out.resize(old + piece - z.avail_out);
        if (result == Z_BUF_ERROR && z.avail_in == 0) {
            inflateEnd(&z);
            throw std::runtime_error("gzip: the stream is cut short");
        }
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
            inflateEnd(&z);
            throw std::runtime_error("gzip: malformed stream (" + std::to_string(result) + ")");
        }
    }
    inflateEnd(&z);
    return out;
}

} // namespace GzipBytes
