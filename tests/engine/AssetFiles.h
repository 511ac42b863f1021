#pragma once

// Minimal files of the asset formats the engine reads the headers of.

#include <cstdint>
#include <string>

// The signature and IHDR chunk of a PNG picture of the given size (no pixels; only the header is read).
inline std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    std::string bytes("\x89PNG\r\n\x1A\n", 8);
    const auto be32 = [&bytes](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes += static_cast<char>((v >> shift) & 0xFF);
        }
    };
    be32(13);
    bytes += "IHDR";
    be32(width);
    be32(height);
    bytes += std::string("\x08\x06\x00\x00\x00", 5);
    be32(0); // CRC, not checked
    return bytes;
}

// A 16-bit mono PCM WAV file holding `seconds` of silence at 8000 samples a second.
inline std::string Wav(double seconds) {
    const auto le = [](std::string& out, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    const std::uint32_t rate = 8000;
    const auto dataSize = static_cast<std::uint32_t>(seconds * rate * 2);
    std::string out = "RIFF";
    le(out, 36 + dataSize, 4);
    out += "WAVEfmt ";
    le(out, 16, 4);
    le(out, 1, 2);        // PCM
    le(out, 1, 2);        // mono
    le(out, rate, 4);     // samples a second
    le(out, rate * 2, 4); // bytes a second
    le(out, 2, 2);        // block
    le(out, 16, 2);       // bits
    out += "data";
    le(out, dataSize, 4);
    out += std::string(dataSize, '\0');
    return out;
}
