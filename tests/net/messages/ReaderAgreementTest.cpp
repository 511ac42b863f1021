// The decoder's own reader against protobuf's CodedInputStream: hand-made bodies at the edges of the
// wire format, the fuzz targets' seeds (read as envelopes after the header, and as a body of every
// message class) and fixed-seed mutations of them are accepted or refused alike and decode to messages
// that encode to the same envelope. The agreement test's filled bodies get the same check there.

#include "ReaderAgreement.h"

#include "MsgTestSupport.h"
#include "net/messages/MsgRegistration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using reader_agreement::Bytes;
using reader_agreement::ExpectAgree;
using reader_agreement::Mutator;
using reader_agreement::Prefixed;
using reader_agreement::Tally;

class ReaderAgreementTest : public MsgTest {
protected:
    // The decoding functions of the message classes, in the catalogue's order (the fuzz target's).
    static std::vector<Msg::DeserializeThisFunc> Classes() {
        std::vector<Msg::DeserializeThisFunc> classes;
        for (const MsgRegistration& e : MsgCatalogue()) {
            if (e.kind == MsgRegistration::Kind::Message) {
                classes.push_back(e.deserialize);
            }
        }
        return classes;
    }

    static std::vector<Bytes> Seeds(const char* target) {
        std::vector<Bytes> seeds;
        const auto folder = std::filesystem::path(CSCLIENT_SOURCE_DIR) / "tests" / "fuzz" / "seeds" / target;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return seeds;
    }
};

// Bodies at the edges: keys of field 0 and of a zero value, varints of ten and eleven bytes, lengths
// past the end or beyond 2^31, fixed fields cut short, groups nested to the limit and one past it,
// ends of groups that do not match or stand alone, and the wire types that do not exist.
TEST_F(ReaderAgreementTest, EdgesOfTheWireFormatAreReadAlike) {
    const auto nest = [](std::size_t depth, bool closed, std::uint8_t field = 1) {
        Bytes bytes(depth, static_cast<std::uint8_t>(field << 3 | 3));
        if (closed) {
            bytes.insert(bytes.end(), depth, static_cast<std::uint8_t>(field << 3 | 4));
        }
        return bytes;
    };
    std::vector<Bytes> bodies = {
        {},
        {0x00},
        {0x80, 0x00},
        {0x02, 0x00},                                                             // field 0, empty
        {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01},       // ten bytes
        {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},       // tenth byte past 64 bits
        {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, // eleven bytes
        {0x08, 0x80},
        {0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00}, // a ten-byte key
        {0xF8, 0xFF, 0xFF, 0xFF, 0x0F, 0x00},                               // the largest field
        {0x0A, 0x05, 0x41},
        {0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F},
        {0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01},
        {0x7A, 0xFF, 0xFF, 0xFF, 0xFF, 0x07},
        {0x7A, 0x80, 0x80, 0x80, 0x80, 0x10},
        {0x79, 0x01, 0x02, 0x03},
        {0x7D, 0x01, 0x02, 0x03, 0x04},
        {0x79, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
        {0x7B, 0x7C},
        {0x7B, 0x74},
        {0x7B},
        {0x7C},
        {0x7E, 0x00},
        {0x7F, 0x00},
        {0x7B, 0x7A, 0x01, 0x00, 0x79, 1, 2, 3, 4, 5, 6, 7, 8, 0x7C},
        {0x7B, 0x7A, 0x03, 0x7C, 0x00, 0x00, 0x7C},
    };
    for (const std::size_t depth : {99u, 100u, 101u}) {
        bodies.push_back(nest(depth, true));
        bodies.push_back(nest(depth, false));
        bodies.push_back(nest(depth, true, 15));
    }
    Tally tally;
    for (const Msg::DeserializeThisFunc decode : Classes()) {
        for (const Bytes& body : bodies) {
            ExpectAgree(decode, Prefixed(body), tally, "edge body");
            // The same inside a first field of every wire form a record may have.
            const Bytes inner = Prefixed(body);
            Bytes nested{0x0A};
            nested.insert(nested.end(), inner.begin(), inner.end());
            ExpectAgree(decode, Prefixed(nested), tally, "edge body inside field 1");
        }
    }
    EXPECT_EQ(tally.disagreements, 0);
    EXPECT_GT(tally.accepted, 0);
    EXPECT_LT(tally.accepted, tally.inputs);
}

// The message fuzz target's seeds as it reads them (two bytes choosing the number, then the envelope
// after its header), and every seed of the message, release and stream framing targets as the body of
// every message class; each with fixed-seed mutations.
TEST_F(ReaderAgreementTest, FuzzSeedsAndTheirMutationsAreReadAlike) {
    const std::vector<Msg::DeserializeThisFunc> classes = Classes();
    Tally tally;
    Mutator mutator(20261227);
    for (const Bytes& seed : Seeds("msg")) {
        ASSERT_GE(seed.size(), 2u);
        const Msg::DeserializeThisFunc decode = classes[(seed[0] | seed[1] << 8) % classes.size()];
        const Bytes rest(seed.begin() + 2, seed.end());
        ExpectAgree(decode, rest, tally, "msg seed");
        for (int i = 0; i < 20000; ++i) {
            ExpectAgree(decode, mutator.Mutate(rest), tally, "msg seed mutation");
        }
    }
    for (const char* target : {"msg", "releasegzip", "streamframing"}) {
        for (const Bytes& seed : Seeds(target)) {
            const Bytes body = seed.size() > 4096 ? Bytes(seed.begin(), seed.begin() + 4096) : seed;
            for (const Msg::DeserializeThisFunc decode : classes) {
                ExpectAgree(decode, Prefixed(body), tally, target);
                for (int i = 0; i < 40; ++i) {
                    ExpectAgree(decode, Prefixed(mutator.Mutate(body)), tally, target);
                }
            }
        }
    }
    EXPECT_EQ(tally.disagreements, 0);
    EXPECT_GT(tally.inputs, 150000);
    EXPECT_GT(tally.accepted, tally.inputs / 50);
}

} // namespace
