// The message codec side by side with the C++ that protoc generates from net/messages/proto, on the
// same values: each benchmark first checks that both give the same bytes, then runs a batch of ours
// and a batch of the generated code in turn (which goes first alternates), timing each batch by the
// thread's CPU time so that a shared machine's preemption stays out of the figures. Reported per
// message: ours_ns, generated_ns, their ratio and the allocations of each.
//
// Encode: the body into a fresh buffer (generated: SerializeAsString), and the whole envelope into a
// stream that is reused (generated: the same header and length prefix before SerializeToArray, into a
// reused buffer). Decode: a body into a fresh object (generated: ParseFromArray), also through protobuf's
// CodedInputStream in place of the decoder's own reader (coded_ratio), all three in turn.
//
// The lockstep release of 200 frames with two moves each (its tail gzip-compressed) has no generated
// counterpart: it is timed alone, encoded into a reused stream and decoded from its envelope.

#include "AllocationCount.h"
#include "account.pb.h"
#include "combat/match/CCHeroCommands.h"
#include "combat/match/Frame.h"
#include "combat/match/FrameList.h"
#include "foundation/MemoryStream.h"
#include "mail_task.pb.h"
#include "match.pb.h"
#include "net/messages/AccountMsgs.h"
#include "net/messages/MailTaskMsgs.h"
#include "net/messages/MatchMsgs.h"
#include "net/messages/Msg.h"
#include "net/messages/PlayerData.h"
#include "net/messages/PlayerStateMsgs.h"
#include "player_state.pb.h"

#include <time.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

void InitOnce() {
    static const bool done = [] {
        Msg::Init();
        return true;
    }();
    static_cast<void>(done);
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::span<const std::uint8_t> AsBytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// --- the values ----------------------------------------------------------------------------------------

std::shared_ptr<PlayerData> Player() {
    auto p = std::make_shared<PlayerData>();
    p->mHeadIcon = "head_07";
    p->mExp = 123456;
    p->mLevel = 37;
    p->mGameCurrency = 9876543;
    p->mDiamond = 4321;
    p->mPasswordCard = 12;
    p->mDoublePasswordCard = 3;
    p->mLadderLevel->mIntegral = 1500;
    p->mHistoryMaxLevel->mIntegral = 2200;
    return p;
}

struct Heartbeat {
    static constexpr const char* name = "ReqHeartbeat";
    using Ours = Msgs::ReqHeartbeat;
    using Generated = msgs::ReqHeartbeat;
    static Ours Make() { return {}; }
};

struct Login {
    static constexpr const char* name = "ResLogin";
    using Ours = Msgs::ResLogin;
    using Generated = msgs::ResLogin;
    static Ours Make() { return Ours("player_0001", "玩家一号", Player(), true, false, "13800000000"); }
};

struct Mails {
    static constexpr const char* name = "ResFetchMails/50";
    using Ours = Msgs::ResFetchMails;
    using Generated = msgs::ResFetchMails;
    static Ours Make() {
        std::vector<std::shared_ptr<Msgs::MailData>> mails;
        for (int i = 0; i < 50; ++i) {
            std::vector<std::pair<std::int32_t, std::int32_t>> items{{1001 + i, 5}, {2002, 100 + i}};
            mails.push_back(std::make_shared<Msgs::MailData>(
                "mail-" + std::to_string(100000 + i), static_cast<Msgs::MailData::State>(i % 3),
                "系统邮件 " + std::to_string(i), "感谢您参加本周的活动，奖励已经发放，请查收。",
                platform::DateTime(platform::DateTime::UnixEpochTicks +
                                       (std::int64_t{1700000000} + i * 3600) * 10'000'000LL,
                                   platform::DateTimeKind::Utc),
                std::move(items)));
        }
        return Ours(0, 50, std::move(mails));
    }
};

struct Store {
    static constexpr const char* name = "ResListOfStoreCommodity/12";
    using Ours = Msgs::ResListOfStoreCommodity;
    using Generated = msgs::ResListOfStoreCommodity;
    static Ours Make() {
        Ours store(StoreID::日常商店, 86400, 3);
        for (int i = 0; i < 12; ++i) {
            store.PushCommodity(i, 3000 + i, 1 + i % 4, static_cast<CurrencyEnum>(i % 3), 100 * (i + 1),
                                i % 5 == 0);
        }
        return store;
    }
};

struct GVGResult {
    static constexpr const char* name = "CmdGVGResult";
    using Ours = Msgs::CmdGVGResult;
    using Generated = msgs::CmdGVGResult;
    static Ours Make() {
        return Ours(std::make_shared<Msgs::GVGResult>("玩家一号", true, false,
                                                      Fix64::FromRaw(-(std::int64_t{3} << 31)), 2, 40, 17, 25,
                                                      6, 10, true, 30, 105, 38, 2100, 350));
    }
};

// The generated message holding the same values as `ours`, or null when its bytes differ.
template <typename Kind>
std::unique_ptr<typename Kind::Generated> Counterpart(const typename Kind::Ours& ours, std::string& ourBody) {
    ourBody = EncodeBody(ours);
    auto generated = std::make_unique<typename Kind::Generated>();
    if (!generated->ParseFromString(ourBody) || generated->SerializeAsString() != ourBody) {
        return nullptr;
    }
    return generated;
}

// --- running both -----------------------------------------------------------------------------------------

struct Side {
    double seconds = 0;
    std::int64_t allocations = 0;
    std::int64_t runs = 0;

    template <typename F>
    void Run(int batch, F& f) {
        const std::int64_t allocs = AllocationCount();
        const double start = ThreadSeconds();
        for (int i = 0; i < batch; ++i) {
            f();
        }
        seconds += ThreadSeconds() - start;
        allocations += AllocationCount() - allocs;
        runs += batch;
    }
};

template <typename Ours, typename Generated>
void SideBySide(benchmark::State& state, int batch, Ours ours, Generated generated) {
    Side a;
    Side b;
    bool oursFirst = true;
    for (auto _ : state) {
        if (oursFirst) {
            a.Run(batch, ours);
            b.Run(batch, generated);
        } else {
            b.Run(batch, generated);
            a.Run(batch, ours);
        }
        oursFirst = !oursFirst;
    }
    const double oursNs = a.seconds / static_cast<double>(a.runs) * 1e9;
    const double generatedNs = b.seconds / static_cast<double>(b.runs) * 1e9;
    state.counters["ours_ns"] = oursNs;
    state.counters["generated_ns"] = generatedNs;
    state.counters["ratio"] = oursNs / generatedNs;
    state.counters["ours_allocs"] = static_cast<double>(a.allocations) / static_cast<double>(a.runs);
    state.counters["generated_allocs"] = static_cast<double>(b.allocations) / static_cast<double>(b.runs);
}

int BatchFor(std::size_t bodyBytes) {
    return bodyBytes < 64 ? 2048 : bodyBytes < 1024 ? 256 : 32;
}

template <typename Kind>
void BM_EncodeBody(benchmark::State& state) {
    InitOnce();
    const typename Kind::Ours ours = Kind::Make();
    std::string body;
    const auto generated = Counterpart<Kind>(ours, body);
    if (!generated) {
        state.SkipWithError("the generated code's bytes differ from ours");
        return;
    }
    state.counters["bytes"] = static_cast<double>(body.size());
    SideBySide(
        state, BatchFor(body.size()), [&] { benchmark::DoNotOptimize(EncodeBody(ours)); },
        [&] { benchmark::DoNotOptimize(generated->SerializeAsString()); });
}

// The envelope protobuf's way: version, number, the body's length and the body, into `buffer`.
template <typename G>
void GeneratedEnvelope(const G& message, std::uint16_t no, std::string& buffer) {
    const std::size_t size = message.ByteSizeLong();
    std::uint8_t header[9] = {0x01, 0x00, static_cast<std::uint8_t>(no & 0xFF),
                              static_cast<std::uint8_t>(no >> 8)};
    std::size_t used = 4;
    for (std::size_t v = size;; v >>= 7) {
        header[used++] = static_cast<std::uint8_t>((v & 0x7F) | (v > 0x7F ? 0x80 : 0));
        if (v <= 0x7F) {
            break;
        }
    }
    buffer.resize(used + size);
    std::copy_n(header, used, buffer.data());
    message.SerializeWithCachedSizesToArray(reinterpret_cast<std::uint8_t*>(buffer.data() + used));
}

template <typename Kind>
void BM_EncodeEnvelope(benchmark::State& state) {
    InitOnce();
    const typename Kind::Ours ours = Kind::Make();
    std::string body;
    const auto generated = Counterpart<Kind>(ours, body);
    if (!generated) {
        state.SkipWithError("the generated code's bytes differ from ours");
        return;
    }
    MemoryStream stream;
    Msg::Serialize(stream, ours);
    std::string buffer;
    GeneratedEnvelope(*generated, ours.msgNo().msgNo(), buffer);
    if (std::string(stream.Bytes().begin(), stream.Bytes().end()) != buffer) {
        state.SkipWithError("the generated code's envelope differs from ours");
        return;
    }
    state.counters["bytes"] = static_cast<double>(buffer.size());
    SideBySide(
        state, BatchFor(body.size()),
        [&] {
            stream.SetPosition(0);
            Msg::Serialize(stream, ours);
            benchmark::DoNotOptimize(stream.Bytes().data());
        },
        [&] {
            GeneratedEnvelope(*generated, ours.msgNo().msgNo(), buffer);
            benchmark::DoNotOptimize(buffer.data());
        });
}

template <typename Kind>
void BM_DecodeBody(benchmark::State& state) {
    InitOnce();
    const typename Kind::Ours ours = Kind::Make();
    std::string body;
    const auto generated = Counterpart<Kind>(ours, body);
    if (!generated) {
        state.SkipWithError("the generated code's bytes differ from ours");
        return;
    }
    typename Kind::Ours decoded;
    DecodeBody(AsBytes(body), decoded);
    if (EncodeBody(decoded) != body) {
        state.SkipWithError("our decode does not give the same message back");
        return;
    }
    state.counters["bytes"] = static_cast<double>(body.size());
    auto decodeOurs = [&] {
        typename Kind::Ours fresh;
        DecodeBody(AsBytes(body), fresh);
        benchmark::DoNotOptimize(&fresh);
    };
    // The same decoder reading through protobuf's CodedInputStream, as it did before its own reader.
    auto decodeCoded = [&] {
        bodycodec::DecodeThroughCodedInput() = true;
        typename Kind::Ours fresh;
        DecodeBody(AsBytes(body), fresh);
        benchmark::DoNotOptimize(&fresh);
        bodycodec::DecodeThroughCodedInput() = false;
    };
    auto decodeGenerated = [&] {
        typename Kind::Generated fresh;
        fresh.ParseFromArray(body.data(), static_cast<int>(body.size()));
        benchmark::DoNotOptimize(&fresh);
    };
    const int batch = BatchFor(body.size());
    Side own;
    Side coded;
    Side gen;
    int turn = 0;
    for (auto _ : state) { // the three in turn, each going first in its turn
        switch (turn++ % 3) {
        case 0:
            own.Run(batch, decodeOurs);
            coded.Run(batch, decodeCoded);
            gen.Run(batch, decodeGenerated);
            break;
        case 1:
            coded.Run(batch, decodeCoded);
            gen.Run(batch, decodeGenerated);
            own.Run(batch, decodeOurs);
            break;
        default:
            gen.Run(batch, decodeGenerated);
            own.Run(batch, decodeOurs);
            coded.Run(batch, decodeCoded);
            break;
        }
    }
    const auto ns = [](const Side& side) {
        return side.seconds / static_cast<double>(side.runs) * 1e9;
    };
    state.counters["ours_ns"] = ns(own);
    state.counters["generated_ns"] = ns(gen);
    state.counters["ratio"] = ns(own) / ns(gen);
    state.counters["coded_ratio"] = ns(coded) / ns(gen);
    state.counters["ours_allocs"] = static_cast<double>(own.allocations) / static_cast<double>(own.runs);
    state.counters["generated_allocs"] = static_cast<double>(gen.allocations) / static_cast<double>(gen.runs);
}

#define CODEC_BENCH(Kind)                                                                                    \
    BENCHMARK_TEMPLATE(BM_EncodeBody, Kind)->Name(std::string("EncodeBody/") + Kind::name);                  \
    BENCHMARK_TEMPLATE(BM_EncodeEnvelope, Kind)->Name(std::string("EncodeEnvelope/") + Kind::name);          \
    BENCHMARK_TEMPLATE(BM_DecodeBody, Kind)->Name(std::string("DecodeBody/") + Kind::name)

CODEC_BENCH(Heartbeat);
CODEC_BENCH(Login);
CODEC_BENCH(Mails);
CODEC_BENCH(Store);
CODEC_BENCH(GVGResult);

// --- the lockstep release -------------------------------------------------------------------------------

Msgs::CmdReleaseFrames Release() {
    auto list = std::make_shared<FrameList>();
    for (int i = 0; i < 200; ++i) {
        auto f = std::make_shared<Frame>();
        f->AddCommand(std::make_shared<CCMove>(Fix64Vector2(Fix64(1), Fix64(i % 7)),
                                               Fix64::FromRaw(std::int64_t{1} << 30)));
        f->AddCommand(std::make_shared<CCMove>(Fix64Vector2(Fix64(i % 3), Fix64(1)),
                                               Fix64::FromRaw(std::int64_t{1} << 29)));
        list->AddFrame(f);
    }
    return Msgs::CmdReleaseFrames(1000, list);
}

template <typename F>
void TimedAlone(benchmark::State& state, F f) {
    Side side;
    for (auto _ : state) {
        side.Run(4, f);
    }
    state.counters["ours_us"] = side.seconds / static_cast<double>(side.runs) * 1e6;
    state.counters["ours_allocs"] = static_cast<double>(side.allocations) / static_cast<double>(side.runs);
}

void BM_EncodeRelease(benchmark::State& state) {
    InitOnce();
    const Msgs::CmdReleaseFrames release = Release();
    MemoryStream stream;
    Msg::Serialize(stream, release);
    state.counters["bytes"] = static_cast<double>(stream.Length());
    TimedAlone(state, [&] {
        stream.SetPosition(0);
        Msg::Serialize(stream, release);
        benchmark::DoNotOptimize(stream.Bytes().data());
    });
}
BENCHMARK(BM_EncodeRelease)->Name("EncodeEnvelope/CmdReleaseFrames/200gzip");

void BM_DecodeRelease(benchmark::State& state) {
    InitOnce();
    MemoryStream encoded;
    Msg::Serialize(encoded, Release());
    const std::vector<std::uint8_t> bytes = encoded.ToArray();
    std::size_t consumed = 0;
    const auto msg = std::dynamic_pointer_cast<Msgs::CmdReleaseFrames>(Msg::Deserialize(bytes, consumed));
    if (!msg || msg->frameList == nullptr || msg->frameList->frameCount() != 200) {
        state.SkipWithError("the release does not decode");
        return;
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    TimedAlone(state, [&] {
        std::size_t used = 0;
        benchmark::DoNotOptimize(Msg::Deserialize(bytes, used));
    });
}
BENCHMARK(BM_DecodeRelease)->Name("DecodeEnvelope/CmdReleaseFrames/200gzip");

} // namespace
