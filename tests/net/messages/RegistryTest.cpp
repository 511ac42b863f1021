// The number registry: the catalogue binds every class to its number without a complaint, and every
// refusal of Init is logged with its words and leaves the rest registered.

#include "MsgTestSupport.h"
#include "foundation/LogCapture.h"
#include "net/messages/AccountMsgs.h"
#include "net/messages/MsgHandle.h"
#include "net/messages/MsgRegistration.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Message classes of a test module, outside the catalogue.
class ReqNothing final : public MsgOf<ReqNothing> {
public:
    // No constant carries this class's name, so Init finds no number for it.
    static std::span<const FieldEntry<ReqNothing>> Fields() { return {}; }
};
// Gets its number from the constant that the test's own module adds.
class ReqProbe final : public MsgOf<ReqProbe> {
public:
    static std::span<const FieldEntry<ReqProbe>> Fields() { return {}; }
};
// Registered below under the simple name ReqHeartbeat, so that it claims a number already taken.
class SecondHeartbeat final : public MsgOf<SecondHeartbeat> {
public:
    static std::span<const FieldEntry<SecondHeartbeat>> Fields() { return {}; }
};

// Shared by the handler entries of the module below, so a test sets it to zero before it counts.
int sHeartbeatsSeen = 0;
void SeeHeartbeat(const std::shared_ptr<Msg>&) {
    ++sHeartbeatsSeen;
}

// The registry is shared by the whole process. It is cleared before each test because Init refuses
// to run twice, and afterwards so that a test's own module does not stay bound for later tests.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { Msg::ResetRegistry(); }
    void TearDown() override { Msg::ResetRegistry(); }
};

TEST_F(RegistryTest, CatalogueBindsEveryClassToItsOwnNumberWithoutComplaint) {
    LogCapture log;
    ASSERT_TRUE(Msg::Init());
    EXPECT_EQ(log.Count(Util::LogLevel::错误), 0);
    EXPECT_EQ(log.Count(Util::LogLevel::异常), 0);

    int game = 0, relay = 0, gameMode = 0;
    std::set<std::string> constantNames;
    for (const MsgRegistration& e : MsgCatalogue()) {
        if (e.kind == MsgRegistration::Kind::NumberGroup) {
            for (const MsgNoNS::MsgNoConstant& c : e.constants) {
                // insert reports false in second when the name is already there, which exposes a
                // name used by two groups.
                EXPECT_TRUE(constantNames.insert(std::string(c.name)).second) << c.name;
                EXPECT_EQ(Msg::GetMsgNoByName(c.name), c.value);
            }
        }
        if (e.kind != MsgRegistration::Kind::Message) {
            continue;
        }
        // The number is looked up by type and by name and then traced back to the type, so all
        // three tables must agree.
        const MsgNo no = Msg::GetMsgNoByType(*e.type);
        ASSERT_NE(no, MsgNo::Null) << e.fullName;
        EXPECT_EQ(no, Msg::GetMsgNoByName(e.simpleName)) << e.fullName;
        EXPECT_EQ(Msg::GetMsgTypeByNo(no), e.type) << e.fullName;
        EXPECT_EQ(e.fullName, "Msgs." + std::string(e.simpleName));
        (no >= 13000 ? gameMode : no >= 10000 ? relay : game) += 1;
    }
    // The 97 + 3 + 5 = 105 classes and the four numbers without a class below make up the 109
    // constants.
    EXPECT_EQ(constantNames.size(), 109u);
    EXPECT_EQ(game, 97);
    EXPECT_EQ(relay, 3);
    EXPECT_EQ(gameMode, 5);
    for (const std::uint16_t classless : {1, 108, 109, 10006}) {
        EXPECT_EQ(Msg::GetMsgTypeByNo(classless), nullptr) << classless;
    }
}

TEST_F(RegistryTest, ExactlyEightClassesMaySendAnonymously) {
    ASSERT_TRUE(Msg::Init());
    std::set<std::string> anonymous;
    for (const MsgRegistration& e : MsgCatalogue()) {
        if (e.kind != MsgRegistration::Kind::Message) {
            continue;
        }
        // An empty body, then what reads as an empty frame or a raw empty frame list for the two tails.
        MemoryStream stream(std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
        const std::shared_ptr<Msg> msg = e.deserialize(stream);
        ASSERT_NE(msg, nullptr) << e.fullName;
        // The answer comes from a method of the object, so one of each class has to be decoded
        // first.
        if (msg->CanAnonymitySend()) {
            anonymous.insert(std::string(e.simpleName));
        }
    }
    // Comparing whole sets catches a class that gained the right as well as one that lost it.
    EXPECT_EQ(anonymous, (std::set<std::string>{"ReqHeartbeat", "ReqLogin", "ResLogin", "ReqCreateAccount",
                                                "ResCreateAccount", "CmdSyncBaseAttrib", "ReqTimeSync",
                                                "ReqGameModeConnectionAuth"}));
}

TEST_F(RegistryTest, RefusedEntriesAreLoggedAndSkipped) {
    static constexpr MsgNoNS::MsgNoConstant extra[] = {{"ReqProbe", 20000}};
    MsgRegistration probe = MessageClass<ReqProbe>("ReqProbe", "Tests.ReqProbe");
    probe.deserialize = nullptr; // a class without DeserializeThis
    const MsgRegistration module[] = {
        NumberGroup("Tests.Extra", extra),
        MessageClass<ReqNothing>("ReqNothing", "Tests.ReqNothing"),
        MessageClass<SecondHeartbeat>("ReqHeartbeat", "Tests.Outer.ReqHeartbeat"),
        probe,
        HandlerClass("Tests.ReqHeartbeatWatcher", &SeeHeartbeat),
        HandlerClass("Tests.HandleReqNothing", &SeeHeartbeat),
        HandlerClass("Tests.HandleReqProbe", nullptr),
        HandlerClass("Tests.HandleReqHeartbeat", &SeeHeartbeat),
    };
    // Init takes a list of modules, registered in addition to the catalogue.
    const Msg::Module modules[] = {module};

    LogCapture log;
    // Refused entries do not make Init fail: six of the eight are turned down and it still returns
    // true.
    ASSERT_TRUE(Msg::Init(modules));
    const std::vector<std::string> expected = {
        "MsgNo ReqNothing 没有对应的MsgNo",
        "已有MsgNo 2 是 Msgs.ReqHeartbeat，Tests.Outer.ReqHeartbeat 重复设置MsgNo",
        "Tests.ReqProbe 没有DeserializeThis方法",
        "MsgHandle ReqHeartbeatWatcher，类名称必须以Handle开始，接MsgNo名称，比如HandleEcho, HandleLogin",
        "MsgHandle HandleReqNothing 没有对应的MsgNo",
        "Tests.HandleReqProbe 没有Handle方法",
    };
    for (const std::string& words : expected) {
        EXPECT_EQ(log.Count(Util::LogLevel::错误, words), 1) << words;
    }
    // With each text found once, an equal total shows that nothing else was logged as an error.
    // The count has to come before the calls below, which log errors of their own.
    EXPECT_EQ(log.Count(Util::LogLevel::错误), static_cast<int>(expected.size()));

    // The class without number cannot be sent; the second claimant of 2 stays unbound.
    MemoryStream stream;
    EXPECT_FALSE(Msg::Serialize(stream, ReqNothing()));
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "非法消息, Tests.ReqNothing!"), 1);
    // The number stays with the class that claimed it first, here the catalogue's.
    EXPECT_EQ(SecondHeartbeat().msgNo(), MsgNo::Null);
    // The class without DeserializeThis keeps its number, but its envelopes cannot be decoded.
    EXPECT_EQ(ReqProbe().msgNo(), 20000);
    // Encoding works because the number is bound; decoding finds no function for 20000 and gives
    // null.
    EXPECT_EQ(Decode(EnvelopeOf(ReqProbe())), nullptr);
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "错误的消息No, 20000!"), 1);

    // Only the well-named handler fires.
    sHeartbeatsSeen = 0;
    // The handler has run by the time Fire returns, so the counter can be read straight away.
    MsgHandle::Fire(std::make_shared<Msgs::ReqHeartbeat>());
    EXPECT_EQ(sHeartbeatsSeen, 1);
    // The list also shows that the badly named watcher was left out altogether, not just skipped
    // when firing.
    EXPECT_EQ(MsgHandle::HandlerNames(MsgNoNS::Game::ReqHeartbeat),
              (std::vector<std::string>{"Tests.HandleReqHeartbeat"}));
}

TEST_F(RegistryTest, RepeatedConstantNameStopsInit) {
    // ReqLogin is already a constant of the catalogue. ReqZero, which is new, stands before it, so
    // the clash comes after a name that is fine.
    static constexpr MsgNoNS::MsgNoConstant clash[] = {{"ReqZero", 30000}, {"ReqLogin", 30001}};
    const MsgRegistration module[] = {NumberGroup("Tests.Clash", clash)};
    const Msg::Module modules[] = {module};
    LogCapture log;
    EXPECT_FALSE(Msg::Init(modules));
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "ReqLogin"), 1);
    // Nothing was bound and the handler table was not built.
    EXPECT_EQ(Msgs::ReqLogin().msgNo(), MsgNo::Null);
    // After a successful Init this number has three handlers, as the next test shows, so an empty
    // list means the table was not built.
    EXPECT_TRUE(MsgHandle::HandlerNames(MsgNoNS::Game::ResLogin).empty());
}

TEST_F(RegistryTest, SecondInitChangesNothing) {
    ASSERT_TRUE(Msg::Init());
    LogCapture log;
    // A repeated call reports failure and logs one error, but leaves the existing bindings usable.
    EXPECT_FALSE(Msg::Init());
    EXPECT_EQ(log.Count(Util::LogLevel::错误), 1);
    EXPECT_EQ(Msgs::ReqHeartbeat().msgNo(), 2);
    // Still three handlers; registering the catalogue again would have doubled them to six.
    EXPECT_EQ(MsgHandle::HandlerNames(MsgNoNS::Game::ResLogin).size(), 3u);
}

} // namespace
