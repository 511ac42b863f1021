#pragma once

// The body decoder read through its own BodyReader and through protobuf's CodedInputStream, on the same
// bytes: both must accept or refuse alike (with the same reason), consume the same bytes, and what they
// accept must encode to the same envelope. Inputs are what follows an envelope's header (the body's
// length prefix, the body and any tail), for one message class; mutations of them come from a
// generator with a fixed seed, so every run checks the same bytes.

#include "foundation/MemoryStream.h"
#include "net/messages/BodyCodec.h"
#include "net/messages/Msg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace reader_agreement {

using Bytes = std::vector<std::uint8_t>;

struct Outcome {
    bool accepted = false;
    std::string refusal;
    std::size_t consumed = 0;
    bool encoded = false;
    Bytes envelope;

    bool operator==(const Outcome&) const = default;
};

inline Outcome DecodeWith(bool coded, Msg::DeserializeThisFunc decode, const Bytes& afterHeader) {
    Outcome outcome;
    MemoryStream stream(afterHeader);
    bodycodec::DecodeThroughCodedInput() = coded;
    try {
        const std::shared_ptr<Msg> msg = decode(stream);
        bodycodec::DecodeThroughCodedInput() = false;
        outcome.accepted = msg != nullptr;
        if (msg) {
            MemoryStream out;
            outcome.encoded = Msg::Serialize(out, *msg);
            outcome.envelope = out.ToArray();
        }
    } catch (const std::exception& e) {
        bodycodec::DecodeThroughCodedInput() = false;
        outcome.refusal = e.what();
    }
    outcome.consumed = stream.Position();
    return outcome;
}

// The bytes after the header of an envelope whose body is `body` (and no tail).
inline Bytes Prefixed(const Bytes& body) {
    Bytes bytes;
    for (std::size_t v = body.size();; v >>= 7) {
        bytes.push_back(static_cast<std::uint8_t>((v & 0x7F) | (v > 0x7F ? 0x80 : 0)));
        if (v <= 0x7F) {
            break;
        }
    }
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// Counts what the two readers did, to show the inputs reached both sides.
struct Tally {
    int inputs = 0;
    int accepted = 0;
    int disagreements = 0;
};

inline void ExpectAgree(Msg::DeserializeThisFunc decode, const Bytes& afterHeader, Tally& tally,
                        std::string_view label) {
    const Outcome coded = DecodeWith(true, decode, afterHeader);
    const Outcome own = DecodeWith(false, decode, afterHeader);
    ++tally.inputs;
    tally.accepted += own.accepted ? 1 : 0;
    if (!(coded == own)) {
        // Only the first few disagreements are spelled out.
        if (++tally.disagreements <= 5) {
            std::string hex;
            for (const std::uint8_t b : afterHeader) {
                static constexpr char digits[] = "0123456789abcdef";
                hex += digits[b >> 4];
                hex += digits[b & 15];
            }
            ADD_FAILURE() << label << ": protobuf's reader "
                          << (coded.accepted ? "accepts" : "refuses (" + coded.refusal + ")") << ", ours "
                          << (own.accepted ? "accepts" : "refuses (" + own.refusal + ")") << "; consumed "
                          << coded.consumed << " / " << own.consumed << "; same envelope "
                          << (coded.envelope == own.envelope) << "; bytes " << hex;
        }
    }
}

// Deterministic mutations of a seed: bytes flipped, set, inserted, removed, cut, repeated, lengths
// nudged, long varints and nests of groups (around the nesting limit) put in.
class Mutator {
public:
    explicit Mutator(std::uint32_t seed)
        : mRandom(seed) {}

    Bytes Mutate(const Bytes& seed) {
        Bytes bytes = seed;
        const int edits = 1 + static_cast<int>(Below(3));
        for (int i = 0; i < edits; ++i) {
            Edit(bytes);
        }
        return bytes;
    }

private:
    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(mRandom() % n); }
    std::size_t At(const Bytes& bytes, bool end) {
        return Below(static_cast<std::uint32_t>(bytes.size() + (end ? 1 : 0)));
    }
    std::uint8_t Interesting() {
        static constexpr std::uint8_t values[] = {0x00, 0x01, 0x02, 0x7F, 0x80, 0xFF, 0x08, 0x09, 0x0A,
                                                  0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x12, 0x13, 0x14,
                                                  0x1A, 0x1B, 0x1C, 0x7A, 0x7B, 0x7C, 0xF8, 0x05};
        return values[Below(sizeof values)];
    }

    void Edit(Bytes& bytes) {
        const auto pos = [&](bool end) {
            return static_cast<std::ptrdiff_t>(At(bytes, end));
        };
        switch (Below(9)) {
        case 0:
            if (!bytes.empty()) {
                bytes[At(bytes, false)] ^= static_cast<std::uint8_t>(1u << Below(8));
            }
            return;
        case 1:
            if (!bytes.empty()) {
                bytes[At(bytes, false)] = Interesting();
            }
            return;
        case 2:
            bytes.insert(bytes.begin() + pos(true), Interesting());
            return;
        case 3:
            if (!bytes.empty()) {
                bytes.erase(bytes.begin() + pos(false));
            }
            return;
        case 4:
            bytes.resize(At(bytes, true));
            return;
        case 5: { // a span repeated
            if (bytes.empty()) {
                return;
            }
            const std::size_t from = At(bytes, false);
            const std::size_t length =
                1 + Below(static_cast<std::uint32_t>(std::min<std::size_t>(16, bytes.size() - from)));
            const Bytes span(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                             bytes.begin() + static_cast<std::ptrdiff_t>(from + length));
            bytes.insert(bytes.begin() + pos(true), span.begin(), span.end());
            return;
        }
        case 6:
            if (!bytes.empty()) {
                std::uint8_t& b = bytes[At(bytes, false)];
                b = static_cast<std::uint8_t>(b + (Below(2) == 0 ? 1 : -1));
            }
            return;
        case 7: { // a varint of 9 to 11 bytes
            const std::size_t length = 9 + Below(3);
            Bytes varint(length, static_cast<std::uint8_t>(0x80 | Below(128)));
            varint.back() = static_cast<std::uint8_t>(Below(4));
            bytes.insert(bytes.begin() + pos(true), varint.begin(), varint.end());
            return;
        }
        default: { // a nest of groups, closed or not
            const std::size_t depth = 97 + Below(6);
            const std::uint8_t field = static_cast<std::uint8_t>(1 + Below(15));
            Bytes nest(depth, static_cast<std::uint8_t>(field << 3 | 3));
            if (Below(4) != 0) {
                nest.insert(nest.end(), depth, static_cast<std::uint8_t>(field << 3 | 4));
            }
            bytes.insert(bytes.begin() + pos(true), nest.begin(), nest.end());
            return;
        }
        }
    }

    std::mt19937 mRandom;
};

} // namespace reader_agreement
