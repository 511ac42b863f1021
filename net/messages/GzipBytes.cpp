/*
 * Compresses a whole buffer with a single deflate call, and inflates one in growing pieces until
 * the stream ends or a byte limit is hit. Both directions start by fetching the calling thread's
 * zlib stream, and that fetch resets it, so a call that threw halfway leaves nothing behind for
 * the next one. The reset does not supply buffers: each caller sets the input and output pointers
 * and counts itself before running zlib.
 */
#include "net/messages/GzipBytes.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// 15 asks zlib for its largest window, 32 KB; the added 16 selects the gzip wrapper, so the
// inflater refuses a bare zlib stream.
constexpr int kGzipWindowBits = 16 + 15;
// The frame lists this carries are a few kilobytes of repeating commands. Measured on a release of 200
// frames of two moves (1804 bytes): level 3 makes 122 bytes in 0.6 of the default level's time (105
// bytes), and levels 1 and 2 are no faster and larger.
constexpr int kLevel = 3;
constexpr std::size_t kPiece = 4096;

// The thread's compressor, made on first use and reset for every stream.
class Deflater {
public:
    Deflater() {
        if (deflateInit2(&mZ, kLevel, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw std::runtime_error("gzip: deflateInit2 failed");
        }
    }
    ~Deflater() { deflateEnd(&mZ); }
    // zlib's internal state points back at its z_stream, so a copied or moved one would be
    // unusable and would be ended twice.
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    z_stream& Reset() {
        if (deflateReset(&mZ) != Z_OK) {
            throw std::runtime_error("gzip: deflateReset failed");
        }
        return mZ;
    }

private:
    // Zeroed before the constructor runs, since null allocator fields make zlib use its own.
    z_stream mZ{};
};

class Inflater {
public:
    Inflater() {
        if (inflateInit2(&mZ, kGzipWindowBits) != Z_OK) {
            throw std::runtime_error("gzip: inflateInit2 failed");
        }
    }
    ~Inflater() { inflateEnd(&mZ); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    z_stream& Reset() {
        if (inflateReset(&mZ) != Z_OK) {
            throw std::runtime_error("gzip: inflateReset failed");
        }
        return mZ;
    }

private:
    z_stream mZ{};
};

z_stream& ThreadDeflater() {
    // If the constructor throws, the object counts as not made and the thread's next call tries
    // again.
    thread_local Deflater deflater;
    return deflater.Reset();
}

z_stream& ThreadInflater() {
    thread_local Inflater inflater;
    return inflater.Reset();
}

} // namespace

namespace GzipBytes {

std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> out;
    CompressTo(bytes, out);
    return out;
}

void CompressTo(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out) {
    z_stream& z = ThreadDeflater();
    const std::size_t start = out.size();
    // The bound depends on the stream's settings, so the reset comes first. Growing `out` may move
    // it, so `bytes` must not view `out`, and next_out is taken afterwards.
    out.resize(start + deflateBound(&z, static_cast<uLong>(bytes.size())));
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out.data() + start;
    z.avail_out = static_cast<uInt>(out.size() - start);
    const int result = deflate(&z, Z_FINISH);
    // With start 100, a bound of 50 and 20 bytes unused, 150 - 100 - 20 gives 30 written.
    const std::size_t written = out.size() - start - z.avail_out;
    z.next_in = nullptr;
    z.next_out = nullptr;
    if (result != Z_STREAM_END) {
        // The caller gets its earlier bytes back unchanged before the throw.
        out.resize(start);
        throw std::runtime_error("gzip: deflate failed (" + std::to_string(result) + ")");
    }
    out.resize(start + written);
}

std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> gzip, std::size_t maxBytes) {
    z_stream& z = ThreadInflater();
    z.next_in = const_cast<Bytef*>(gzip.data());
    z.avail_in = static_cast<uInt>(gzip.size());
    std::vector<std::uint8_t> out;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        if (out.size() >= maxBytes) {
            throw std::runtime_error("gzip: inflates beyond " + std::to_string(maxBytes) + " bytes");
        }
        const std::size_t old = out.size();
        // Doubles the output after the first piece, capped by the limit: with maxBytes 10000 the
        // sizes run 4096, 8192, 10000.
        const std::size_t piece = std::min(std::max(kPiece, old), maxBytes - old);
        out.resize(old + piece);
        z.next_out = out.data() + old;
        z.avail_out = static_cast<uInt>(piece);
        result = inflate(&z, Z_NO_FLUSH);
        out.resize(old + piece - z.avail_out);
        // A truncated stream first uses up its input with Z_OK; the next pass can make no progress
        // and lands here.
        if (result == Z_BUF_ERROR && z.avail_in == 0) {
            throw std::runtime_error("gzip: the stream is cut short");
        }
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
            throw std::runtime_error("gzip: malformed stream (" + std::to_string(result) + ")");
        }
    }
    return out;
}

} // namespace GzipBytes
