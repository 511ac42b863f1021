#pragma once

// Msg: the base of every network message, its envelope, and the number registry.
//
// Envelope (little-endian):
//   0  2      version, always 1 (MsgVersion)
//   2  2      message number (MsgNo)
//   4  1..5   body length L, a base-128 varint
//   .  L      body: the protocol-buffers fields of the message (net/messages/BodyCodec.h)
//   .  ...    tail: only ReqSubmitFrame and CmdReleaseFrames, up to the end of the data
// The envelope has no length of its own, so envelopes can follow each other in one buffer.
//
// The number belongs to the class: Init binds every message class of the registration table
// (MsgRegistration.h) to the number constant of its own name, and msgNo() looks the object's class up
// (once per class and registry: each class keeps what it found, until Init or ResetRegistry runs again).
// Init runs once at start-up on the main thread; afterwards the registry is only read, from any thread.
// An envelope is encoded in one pass into one buffer: the header, the body's length, the body and the
// tail.

#include "net/messages/MsgNo.h"
#include "platform/DateTime.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

class Stream;
class Connection;
struct MsgRegistration;

class Msg {
public:
    static constexpr std::uint16_t MsgVersion = 1;

    using DeserializeThisFunc = std::shared_ptr<Msg> (*)(Stream& stream);
    // A module of further registrations that Init examines after the program's own table.
    using Module = std::span<const MsgRegistration>;

    virtual ~Msg() = default;

    // The number bound to this object's class; MsgNo::Null when the class is not bound.
    MsgNo msgNo() const { return BoundNo(); }
    // True when the message may travel on a link whose peer has not identified itself yet.
    virtual bool CanAnonymitySend() const { return false; }

    // The link the message arrived on (null for one made locally) and when it was received, UTC. Both
    // are stamped by the link that decodes the message; neither is encoded.
    std::shared_ptr<Connection> connection;
    platform::DateTime receiveTime;

    // Builds the number registry and then the handler table from the catalogue's registration table
    // followed by `modules`. Every refused entry is logged and skipped; a number constant name met
    // twice stops Init there with an error and false (a second Init therefore changes nothing).
    static bool Init(std::span<const Module> modules = {});
    // Forgets the registry and the handler table (tests build their own).
    static void ResetRegistry();

    // Writes the envelope of `msg` to `stream` and returns true. When the message cannot be encoded
    // (a class without number, a value the body rules refuse) the failure is logged, nothing is
    // written and the result is false.
    static bool Serialize(Stream& stream, const Msg& msg);
    // The same, appending the envelope to `out`; on a failure `out` keeps just what it held.
    static bool SerializeTo(std::vector<std::uint8_t>& out, const Msg& msg);
    // Reads one envelope from the stream's position; null (logged) for another version, a number
    // without decoding function, or a body or tail that does not decode. Reads never go past the data.
    // It does not stamp connection or receiveTime.
    static std::shared_ptr<Msg> Deserialize(Stream& stream);
    // The same over bytes in memory (a datagram may hold several envelopes): `consumed` receives the
    // number of bytes the envelope took, or those read before the failure when the result is null.
    static std::shared_ptr<Msg> Deserialize(std::span<const std::uint8_t> bytes, std::size_t& consumed);

    static MsgNo GetMsgNoByType(std::type_index type);
    template <typename T>
    static MsgNo GetMsgNoByType() {
        return GetMsgNoByType(std::type_index(typeid(T)));
    }
    // The class bound to n (its type), or nothing for MsgNo::Null and unbound numbers.
    static const std::type_info* GetMsgTypeByNo(MsgNo n);
    // The number of a constant name of the three groups, or MsgNo::Null.
    static MsgNo GetMsgNoByName(std::string_view constantName);
    // The full class name of a message ("Msgs.ReqLogin"), from the registration table.
    static std::string FullName(const Msg& msg);

protected:
    Msg() = default;
    Msg(const Msg&) = default;
    Msg& operator=(const Msg&) = default;

    // Appends the body, with its length prefix, and the tail. Throws when it cannot be encoded (what it
    // appended is then dropped by the caller).
    virtual void SerializeThis(std::vector<std::uint8_t>& out) const = 0;
    // Writes the whole envelope, `header` first, straight into the write window of a stream that lends
    // one, and returns true; false, with nothing written, when this class does not write in place.
    // Throws before anything is written when the message cannot be encoded.
    virtual bool SerializeThisInPlace(Stream& stream, std::span<const std::uint8_t> header) const {
        (void)stream;
        (void)header;
        return false;
    }
    // The number of the object's class from the registry; MsgOf keeps it per class.
    virtual MsgNo BoundNo() const;
    // Counts the registries built or reset, so that numbers kept per class are known to be stale.
    static std::uint64_t RegistryGeneration();

    static DeserializeThisFunc GetMsgDeseFuncByNo(MsgNo n);
};
