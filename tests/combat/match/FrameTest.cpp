/*
 * Pins the byte format of command frames and frame lists, and how decoding behaves on damaged
 * input. A frame is a one-byte command count followed by its commands; a list is a four-byte
 * little-endian frame count followed by its frames. The encoding tests compare exact bytes, while
 * the decoding tests feed handmade bytes and check both what survives and how many log events were
 * raised. The last tests cover ownership: frames are held by shared pointers and stay usable after
 * their list is gone.
 */
#include "combat/match/Frame.h"

#include "MatchTestSupport.h"
#include "combat/match/CCHeroCommands.h"
#include "combat/match/CCMatchCommands.h"
#include "combat/match/FrameList.h"
#include "foundation/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using namespace match_test;
using Level = Util::LogLevel;
using CCType = CombatCommand::CCType;

namespace {

// Returns no bytes at all when the frame is refused, which differs from an empty frame's single
// 0x00.
Bytes EncodeFrame(const Frame& f) {
    MemoryStream s;
    Frame::Serialize(s, f);
    return BytesOf(s);
}

Bytes EncodeList(const FrameList& l) {
    MemoryStream s;
    FrameList::Serialize(s, l);
    return BytesOf(s);
}

// The shortest command used here, two bytes: the type 0x08 and the player id. That makes sizes
// easy to predict.
std::shared_ptr<CombatCommand> Shoot(std::uint8_t id) {
    auto cc = std::make_shared<CCShoot>();
    cc->playerId(PlayerId(id));
    return cc;
}

FrameList ListOf(int n) {
    FrameList list;
    for (int i = 0; i < n; ++i) {
        list.AddFrame(std::make_shared<Frame>());
    }
    return list;
}

} // namespace

TEST(FrameEncoding, EmptyFramesAndListsHaveTheirPinnedBytes) {
    EXPECT_EQ(EncodeFrame(Frame()), Bytes{0x00});
    EXPECT_EQ(EncodeList(ListOf(0)), (Bytes{0, 0, 0, 0}));
    // Four bytes of count, low byte first, then one zero byte for each empty frame.
    EXPECT_EQ(EncodeList(ListOf(2)), (Bytes{2, 0, 0, 0, 0, 0}));

    MemoryStream s(Bytes{2, 0, 0, 0, 0, 0, 0xAB});
    const auto list = FrameList::Deserialize(s);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->frameCount(), 2);
    EXPECT_TRUE(list->frames[0]->combatCommands.empty());
    // Four count bytes and two empty frames make 6; the 0xAB stays unread.
    EXPECT_EQ(s.Position(), 6u); // what follows the list is left for the caller
}

TEST(FrameEncoding, CommandsKeepTheirOrderThroughAFrameAndAList) {
    Frame frame;
    frame.AddCommand(Shoot(1));
    frame.AddCommands(std::vector<std::shared_ptr<CombatCommand>>{
        std::make_shared<CCMove>(Fix64Vector2(Fix64(0), Fix64(1)), Combat::deltaTime),
        std::make_shared<CCAddRobot>(HeroRobotDifficulty::简单, CampId::CampB)});
    const Bytes bytes = EncodeFrame(frame);
    // The leading 3 is the command count, and the commands follow in the order they were added.
    // The pair 0x08, 1 is player 1's shot.
    EXPECT_EQ(bytes, (Bytes{3, 0x08, 1, 0x05, 0, 0x40, 0x10, 0x0D, 0, 1, 2}));

    FrameList list;
    list.AddFrame(std::make_shared<Frame>(frame));
    list.AddFrame(std::make_shared<Frame>());
    MemoryStream s(EncodeList(list));
    const auto back = FrameList::Deserialize(s);
    ASSERT_EQ(back->frameCount(), 2);
    const auto& ccs = back->frames[0]->combatCommands;
    ASSERT_EQ(ccs.size(), 3u);
    EXPECT_EQ(ccs[0]->GetCCType(), CCType::Shoot);
    EXPECT_EQ(ccs[0]->playerId(), PlayerId(1));
    EXPECT_EQ(ccs[1]->GetCCType(), CCType::Move);
    EXPECT_EQ(ccs[2]->GetCCType(), CCType::AddRobot);
    // Encoding the decoded frame again must give the same bytes, which covers the fields not
    // compared one by one.
    EXPECT_EQ(EncodeFrame(*back->frames[0]), bytes);
}

TEST(FrameEncoding, AFrameOfMoreThan255CommandsIsRefusedNotWrapped) {
    LogCapture log;
    Frame frame;
    for (int i = 0; i < 255; ++i) {
        frame.AddCommand(Shoot(1));
    }
    // 255 is the largest count one byte can hold: 1 + 255 * 2 = 511 bytes. One more command would
    // wrap the count to 0, so the frame is refused as a whole.
    EXPECT_EQ(EncodeFrame(frame).size(), 1u + 255u * 2u);
    frame.AddCommand(Shoot(1));
    EXPECT_TRUE(EncodeFrame(frame).empty());
    EXPECT_EQ(log.Count(Level::异常, "at most 255"), 1);

    FrameList list;
    list.AddFrame(std::make_shared<Frame>());
    list.AddFrame(std::make_shared<Frame>(frame));
    // One refused frame voids the entire list, even though the frame before it was fine; a partial
    // list would carry a false count. The log total is 2 because the capture also holds the first
    // refusal.
    EXPECT_TRUE(EncodeList(list).empty());
    EXPECT_EQ(log.Count(Level::异常, "at most 255"), 2);
}

TEST(FrameDecoding, MissingAndUnknownCommandsGiveAnEmptyFrame) {
    LogCapture log;
    // A stream with nothing left counts as an empty frame and logs no error, unlike an unknown
    // type.
    MemoryStream exhausted{Bytes{}};
    EXPECT_TRUE(Frame::Deserialize(exhausted)->combatCommands.empty());
    EXPECT_TRUE(log.events().empty());

    MemoryStream unknown(Bytes{1, 14});
    EXPECT_TRUE(Frame::Deserialize(unknown)->combatCommands.empty());
    EXPECT_EQ(log.Count(Level::错误, "非法指令类型 14"), 1);

    // An unknown command counts as one of the n; the one after it is read.
    MemoryStream mixed(Bytes{2, 200, 0x08, 5});
    const auto frame = Frame::Deserialize(mixed);
    ASSERT_EQ(frame->combatCommands.size(), 1u);
    EXPECT_EQ(frame->combatCommands[0]->playerId(), PlayerId(5));
}

TEST(FrameDecoding, ATruncatedCommandIsDroppedOnceAndTheFrameKeepsWhatCameBefore) {
    LogCapture log;
    // Five commands are announced. The shot is whole, but the move has three of its four bytes, so
    // it is dropped and decoding of the frame stops there.
    MemoryStream s(Bytes{5, 0x08, 1, 0x05, 0x03, 0x40});
    const auto frame = Frame::Deserialize(s);
    ASSERT_EQ(frame->combatCommands.size(), 1u);
    EXPECT_EQ(frame->combatCommands[0]->GetCCType(), CCType::Shoot);
    EXPECT_EQ(log.events().size(), 1u); // not once for each of the three commands that never came
}

TEST(FrameDecoding, AListCountIsBoundedByTheData) {
    struct Case {
        const char* what;
        Bytes bytes;
        int frames;
        int errors;
    };
    // A count is a claim that the data must back up. The huge one announces 2147483647 frames but
    // has two zero bytes, giving two empty frames and one error. In "ends inside a frame" the
    // second frame promises two commands and holds one; it is kept with that one, and the missing
    // third frame adds the second error.
    const Case cases[] = {
        {"negative", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0}, 0, 1},
        {"huge", {0xFF, 0xFF, 0xFF, 0x7F, 0, 0}, 2, 1},
        {"short count", {2, 0}, 0, 1},
        {"ends inside a frame", {3, 0, 0, 0, 0, 2, 0x08, 1}, 2, 2}, // the command, then the list
        {"exact", {1, 0, 0, 0, 1, 0x08, 1}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        MemoryStream s(c.bytes);
        const auto list = FrameList::Deserialize(s);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->frameCount(), c.frames);
        EXPECT_EQ(static_cast<int>(log.events().size()), c.errors);
    }
}

TEST(FrameListRuns, GetFramesClipsAndCopiesTheRun) {
    FrameList list = ListOf(5);
    struct Case {
        int start, length;
        std::vector<int> expected;
    };
    // A start outside the list, or a length of 0, gives an empty run; a negative start is not
    // moved up to 0. A length that is too long is cut at the end, so (2, 100) on five frames gives
    // 2, 3 and 4.
    const Case cases[] = {
        {-1, 5, {}}, {0, 0, {}}, {5, 1, {}}, {2, 100, {2, 3, 4}}, {0, 2, {0, 1}}, {4, 1, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ", " << c.length);
        const auto run = list.GetFrames(c.start, c.length);
        ASSERT_EQ(run.size(), c.expected.size());
        for (std::size_t i = 0; i < run.size(); ++i) {
            EXPECT_EQ(run[i], list.frames[static_cast<std::size_t>(c.expected[i])]); // shared, not copied
        }
    }
    auto run = list.GetFrames(2, 100);
    // The run is a vector of its own, so growing it leaves the list at five frames.
    run.push_back(std::make_shared<Frame>());
    EXPECT_EQ(list.frameCount(), 5);
}

TEST(FrameDecoding, DecodedFramesOutliveEachOtherInAnyOrderAndOnAnyThread) {
    // Enough frames that their memory spans several of the decoder's blocks.
    FrameList sent;
    for (int i = 0; i < 600; ++i) {
        auto f = std::make_shared<Frame>();
        // The remainder keeps the id within one byte while still varying it from frame to frame.
        f->AddCommand(Shoot(static_cast<std::uint8_t>(i % 251)));
        f->AddCommand(std::make_shared<CCMove>(Fix64Vector2(Fix64(1), Fix64(i % 5)), Fix64(1)));
        sent.AddFrame(f);
    }
    const Bytes bytes = EncodeList(sent);
    std::vector<std::shared_ptr<Frame>> kept;
    {
        MemoryStream s(bytes);
        const auto list = FrameList::Deserialize(s);
        ASSERT_EQ(list->frameCount(), 600);
        // Every seventh frame is kept, so entry k is frame 7k. Entry 40 is frame 280, whose player
        // id is 280 % 251 = 29; the thread below checks this rule.
        for (int i = 0; i < 600; i += 7) {
            kept.push_back(list->frames[static_cast<std::size_t>(i)]);
        }
    } // the list and every frame not kept go here
    std::thread elsewhere([&] {
        for (std::size_t k = 0; k < kept.size(); ++k) {
            // A failed ASSERT only leaves the lambda, before the clear; the check after the join
            // would then fail too.
            ASSERT_EQ(kept[k]->combatCommands.size(), 2u);
            EXPECT_EQ(kept[k]->combatCommands[0]->playerId().id(), (k * 7) % 251);
        }
        kept.clear(); // the last frames go on another thread
    });
    elsewhere.join();
    EXPECT_TRUE(kept.empty());
}
