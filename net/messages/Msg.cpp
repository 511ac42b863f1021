/*
 * Keeps one process-wide table that ties message classes, numbers and decoding functions together,
 * and uses it to turn messages into envelopes and back. Msg::Init has to run first: it fills the
 * table and then hands the same entries to MsgHandle. Encoding looks up the number of the object's
 * class, writes a four-byte header and lets the class append its body; decoding reads that header
 * and picks the function that reads the rest. Exceptions thrown while a body is encoded or decoded
 * are logged and become false or null.
 */
#include "net/messages/Msg.h"

#include "foundation/Stream.h"
#include "foundation/Util.h"
#include "net/messages/MsgHandle.h"
#include "net/messages/MsgOf.h"
#include "net/messages/MsgRegistration.h"

#include <cxxabi.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct Registry {
    std::unordered_map<std::string, MsgNo> msgNameToNo;
    std::unordered_map<std::type_index, MsgNo> msgTypeToMsgNo;
    std::unordered_map<MsgNo, const std::type_info*> msgNoToMsgType;
    std::unordered_map<MsgNo, Msg::DeserializeThisFunc> msgNoToMsgDeseFunc;
    // The full name of every message class of the table, bound or not.
    std::unordered_map<std::type_index, std::string> fullNames;
};

// Built on the first call, so its use does not depend on the order of static initialisation. Init
// and ResetRegistry change it without a lock, so they must not overlap with lookups on other
// threads.
Registry& registry() {
    static Registry r;
    return r;
}

// Starts at 1, so that a number kept as 0 (no generation) is never taken for a current one.
std::atomic<std::uint64_t> generation{1};

// The envelope buffer of the thread, kept between messages so that encoding asks for no memory once
// it has grown to the largest message. Taken out while in use, so a nested encode gets a fresh one.
class ThreadEnvelope {
public:
    // Moving the vector out leaves the kept one empty, so a second envelope opened on the same
    // thread cannot touch the bytes being filled here.
    ThreadEnvelope()
        : mBytes(std::move(Kept())) {
        // Drops the previous message but keeps the capacity.
        mBytes.clear();
    }
    // With nested envelopes the inner buffer is handed back first and then replaced by the outer
    // one, so the thread keeps just one.
    ~ThreadEnvelope() { Kept() = std::move(mBytes); }
    ThreadEnvelope(const ThreadEnvelope&) = delete;
    ThreadEnvelope& operator=(const ThreadEnvelope&) = delete;

    std::vector<std::uint8_t>& bytes() { return mBytes; }

private:
    static std::vector<std::uint8_t>& Kept() {
        thread_local std::vector<std::uint8_t> kept;
        return kept;
    }
    std::vector<std::uint8_t> mBytes;
};

std::string Demangled(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// A read-only stream over bytes the caller holds; nothing is copied.
class ByteSpanStream final : public Stream {
public:
    explicit ByteSpanStream(std::span<const std::uint8_t> bytes)
        : mBytes(bytes) {}

    std::size_t position() const { return mPosition; }

protected:
    std::size_t ReadSome(std::span<std::uint8_t> buffer) override {
        // mPosition never passes the size, so the subtraction cannot wrap. With 10 bytes held, 8
        // read and 4 asked for, n is 2; at the end it is 0.
        const std::size_t n = std::min(buffer.size(), mBytes.size() - mPosition);
        std::copy_n(mBytes.begin() + static_cast<std::ptrdiff_t>(mPosition), n, buffer.begin());
        mPosition += n;
        return n;
    }
    void WriteAll(std::span<const std::uint8_t>) override { throw std::logic_error("read-only stream"); }

private:
    std::span<const std::uint8_t> mBytes;
    std::size_t mPosition = 0;
};

} // namespace

// --- registry ----------------------------------------------------------------------------------------

bool Msg::Init(std::span<const Module> modules) {
    // Gathering all entries first lets each pass below run over the table and the modules as one,
    // so a class may stand before the group that numbers it.
    std::vector<const MsgRegistration*> entries;
    for (const MsgRegistration& e : MsgCatalogue()) {
        entries.push_back(&e);
    }
    for (const Module& module : modules) {
        for (const MsgRegistration& e : module) {
            entries.push_back(&e);
        }
    }
    Registry& r = registry();

    // Numbers: every constant of every group, by name. A name given twice stops the registry.
    for (const MsgRegistration* e : entries) {
        if (e->kind != MsgRegistration::Kind::NumberGroup) {
            continue;
        }
        for (const MsgNoNS::MsgNoConstant& c : e->constants) {
            // One map serves all groups, so a name found in two groups also counts as given twice.
            // Names added before the clash stay until ResetRegistry.
            if (!r.msgNameToNo.emplace(std::string(c.name), MsgNo(c.value)).second) {
                Util::LogError("Msg.Init: the MsgNo constant name " + std::string(c.name) +
                               " is given twice; the registry is not built further");
                generation.fetch_add(1, std::memory_order_relaxed);
                return false;
            }
        }
    }

    // Message classes: each bound to the constant of its simple name.
    for (const MsgRegistration* e : entries) {
        if (e->kind != MsgRegistration::Kind::Message || e->type == nullptr) {
            continue;
        }
        const std::type_index type(*e->type);
        // Recorded before the number checks, so FullName also knows the classes refused below.
        r.fullNames.emplace(type, std::string(e->fullName));
        const auto named = r.msgNameToNo.find(std::string(e->simpleName));
        if (named == r.msgNameToNo.end()) {
            Util::LogError("MsgNo " + std::string(e->simpleName) + " 没有对应的MsgNo");
            continue;
        }
        const MsgNo no = named->second;
        // Two classes meet here when their constants differ in name but share a value, say both
        // 101: the first in table order keeps the number.
        if (const auto bound = r.msgNoToMsgType.find(no); bound != r.msgNoToMsgType.end()) {
            Util::LogError("已有MsgNo " + std::to_string(no.msgNo()) + " 是 " + r.fullNames[*bound->second] +
                           "，" + std::string(e->fullName) + " 重复设置MsgNo");
            continue;
        }
        r.msgNoToMsgType[no] = e->type;
        r.msgTypeToMsgNo[type] = no;
        // The binding above stays, so BoundNo finds the number, but Deserialize will refuse it.
        if (e->deserialize == nullptr) {
            Util::LogError(std::string(e->fullName) + " 没有DeserializeThis方法");
            continue;
        }
        r.msgNoToMsgDeseFunc[no] = e->deserialize;
    }

    // Must follow the number pass, because handler names are resolved through GetMsgNoByName.
    MsgHandle::Init(entries);
    // Raised after the tables are filled, so a class that kept its number under an earlier
    // generation looks it up again.
    generation.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void Msg::ResetRegistry() {
    registry() = Registry{};
    MsgHandle::Reset();
    generation.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t Msg::RegistryGeneration() {
    return generation.load(std::memory_order_relaxed);
}

MsgNo Msg::BoundNo() const {
    // typeid gives the dynamic class of the object, and the match is exact: a class derived from a
    // registered one does not inherit its number.
    return GetMsgNoByType(std::type_index(typeid(*this)));
}

MsgNo Msg::GetMsgNoByType(std::type_index type) {
    const Registry& r = registry();
    const auto found = r.msgTypeToMsgNo.find(type);
    return found == r.msgTypeToMsgNo.end() ? MsgNo::Null : found->second;
}

const std::type_info* Msg::GetMsgTypeByNo(MsgNo n) {
    const Registry& r = registry();
    const auto found = r.msgNoToMsgType.find(n);
    return found == r.msgNoToMsgType.end() ? nullptr : found->second;
}

MsgNo Msg::GetMsgNoByName(std::string_view constantName) {
    const Registry& r = registry();
    const auto found = r.msgNameToNo.find(std::string(constantName));
    return found == r.msgNameToNo.end() ? MsgNo::Null : found->second;
}

Msg::DeserializeThisFunc Msg::GetMsgDeseFuncByNo(MsgNo n) {
    const Registry& r = registry();
    const auto found = r.msgNoToMsgDeseFunc.find(n);
    return found == r.msgNoToMsgDeseFunc.end() ? nullptr : found->second;
}

std::string Msg::FullName(const Msg& msg) {
    const Registry& r = registry();
    const auto found = r.fullNames.find(std::type_index(typeid(msg)));
    return found == r.fullNames.end() ? Demangled(typeid(msg)) : found->second;
}

// --- envelope ----------------------------------------------------------------------------------------

bool Msg::Serialize(Stream& stream, const Msg& msg) {
    const MsgNo no = msg.msgNo();
    if (no != MsgNo::Null && stream.LendsWriteWindow()) {
        try {
            // Low byte first: number 13002 is 0x32CA, so the header is 01 00 CA 32.
            const std::uint8_t header[] = {
                static_cast<std::uint8_t>(MsgVersion & 0xFF), static_cast<std::uint8_t>(MsgVersion >> 8),
                static_cast<std::uint8_t>(no.msgNo() & 0xFF), static_cast<std::uint8_t>(no.msgNo() >> 8)};
            // False means nothing was written, so the buffered path below can still send the whole
            // envelope; an exception ends the call without that second try.
            if (msg.SerializeThisInPlace(stream, header)) {
                return true;
            }
        } catch (const std::exception& e) {
            Util::LogException(e);
            return false;
        } catch (...) {
            Util::LogException(std::current_exception());
            return false;
        }
    }
    ThreadEnvelope envelope;
    if (!SerializeTo(envelope.bytes(), msg)) {
        return false;
    }
    try {
        stream.Write(envelope.bytes());
        return true;
    } catch (const std::exception& e) {
        Util::LogException(e);
    } catch (...) {
        Util::LogException(std::current_exception());
    }
    return false;
}

bool Msg::SerializeTo(std::vector<std::uint8_t>& out, const Msg& msg) {
    const MsgNo no = msg.msgNo();
    if (no == MsgNo::Null) {
        Util::LogError("非法消息, " + FullName(msg) + "!");
        return false;
    }
    // The bytes before start may be earlier envelopes. The failure path cuts back to it, so 20
    // bytes held before the call are 20 again after it.
    const std::size_t start = out.size();
    try {
        const std::uint8_t header[] = {
            static_cast<std::uint8_t>(MsgVersion & 0xFF), static_cast<std::uint8_t>(MsgVersion >> 8),
            static_cast<std::uint8_t>(no.msgNo() & 0xFF), static_cast<std::uint8_t>(no.msgNo() >> 8)};
        out.insert(out.end(), std::begin(header), std::end(header));
        msg.SerializeThis(out);
        return true;
    } catch (const std::exception& e) {
        Util::LogException(e);
    } catch (...) {
        Util::LogException(std::current_exception());
    }
    out.resize(start);
    return false;
}

std::shared_ptr<Msg> Msg::Deserialize(Stream& stream) {
    const std::uint16_t version = Util::ReadUShort(stream);
    if (version != MsgVersion) {
        Util::LogError("错误的消息Version, " + std::to_string(version) + "!");
        return nullptr;
    }
    const std::uint16_t no = Util::ReadUShort(stream);
    const DeserializeThisFunc deserialize = GetMsgDeseFuncByNo(no);
    if (deserialize == nullptr) {
        Util::LogError("错误的消息No, " + std::to_string(no) + "!");
        return nullptr;
    }
    try {
        return deserialize(stream);
    } catch (const std::exception& e) {
        Util::LogException(e);
    } catch (...) {
        Util::LogException(std::current_exception());
    }
    return nullptr;
}

std::shared_ptr<Msg> Msg::Deserialize(std::span<const std::uint8_t> bytes, std::size_t& consumed) {
    ByteSpanStream stream(bytes);
    std::shared_ptr<Msg> msg = Deserialize(stream);
    // Also set when msg is null: 2 after a foreign version, 4 after an unknown number.
    consumed = stream.position();
    return msg;
}

// --- body framing ------------------------------------------------------------------------------------

namespace msgbody {

std::vector<std::uint8_t> ReadDelimited(Stream& stream) {
    std::uint64_t length = 0;
    // Each byte carries seven bits, lowest group first, and its top bit says that another follows:
    // AC 02 gives 44 + (2 << 7) = 300.
    for (int i = 0;; ++i) {
        std::uint8_t byte = 0;
        if (stream.Read(std::span(&byte, 1)) != 1) {
            bodycodec::Fail("the data ends inside the body length");
        }
        // The fifth byte starts at bit 28, so just its low four bits fit into 32. The same test
        // refuses a fifth byte that announces a sixth.
        if (i == 4 && byte > 0x0F) {
            bodycodec::Fail("body length over 32 bits");
        }
        length |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
        if ((byte & 0x80) == 0) {
            break;
        }
    }
    // The varint can carry up to 4294967295; a length above 2147483647 is refused before memory is
    // taken for it.
    if (length > static_cast<std::uint64_t>(INT32_MAX)) {
        bodycodec::Fail("body length " + std::to_string(length) + " too large");
    }
    // Read in pieces, so a length the data does not hold allocates no more than what is there.
    constexpr std::size_t kPiece = 4096;
    std::vector<std::uint8_t> body;
    // A length of 10000 is read as 4096, 4096 and 1808 bytes; a length of 0 returns an empty body
    // without reading further.
    while (body.size() < length) {
        const std::size_t want = std::min<std::size_t>(kPiece, length - body.size());
        const std::size_t old = body.size();
        body.resize(old + want);
        const std::size_t got = stream.Read(std::span(body).subspan(old, want));
        if (got < want) {
            bodycodec::Fail("body of " + std::to_string(length) + " bytes cut short at " +
                            std::to_string(old + got));
        }
    }
    return body;
}

} // namespace msgbody
