// Presentation value types: colours and their hex forms, rotations built from directions, the
// transform's own-axis turns and moves, sibling order, named layers and the engine's random generator.

#include "ConsoleCapture.h"
#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Random.h"
#include "engine/TestHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using testing::ElementsAre;

namespace {

// Measures the straight-line gap between the two points, so errors on several axes add up to one
// length against the tolerance. The check does not stop the test, so a caller's later checks still
// run.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_LT(Vector3::Distance(actual, expected), tolerance)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

TEST(ColorTest, HexTextsParseAndPrint) {
    struct Case {
        const char* text;
        std::optional<engine::Color32> bytes;
    };
    // Six digits give an alpha of 255, while eight set it: the 80 in "#ff800080" is 128. The
    // refused texts have four, no or nine digits, or a letter that is not a hex digit.
    const Case cases[] = {
        {"FF8000", engine::Color32{255, 128, 0, 255}},
        {"#ff800080", engine::Color32{255, 128, 0, 128}},
        {"00000000", engine::Color32{0, 0, 0, 0}},
        {"FF80", std::nullopt},
        {"FF800G", std::nullopt},
        {"#", std::nullopt},
        {"FF8000801", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto color = Color::ParseHex(c.text);
        // Stops the test on a mismatch, so inside the branch below both optionals are known to
        // hold a value.
        ASSERT_EQ(color.has_value(), c.bytes.has_value()) << c.text;
        if (color) {
            EXPECT_EQ(color->ToColor32(), *c.bytes) << c.text;
        }
    }
    // Half of 255 is 127.5 and must print as 80, which is 128; cutting the fraction off would give
    // 7F.
    EXPECT_EQ(Color(1.0f, 0.5f, 0.0f, 0.5f).ToHexRGBA(), "FF800080");
    EXPECT_EQ(Color(2.0f, -1.0f, 0.0f).ToHexRGB(), "FF0000") << "channels are clamped";
    // These channels fall on whole bytes, 51, 102, 153 and 204, so parsing and printing again must
    // lose nothing.
    EXPECT_EQ(Color::ParseHex(Color(0.2f, 0.4f, 0.6f, 0.8f).ToHexRGBA())->ToHexRGBA(), "336699CC");
}

TEST(QuaternionTest, LookRotationTurnsForwardOntoTheDirection) {
    // Covers a sideways turn, a half turn, a direction that is not of unit length, straight down
    // and almost straight up. Results are compared with the normalized direction, because a
    // rotation keeps the length of the unit forward.
    const Vector3 directions[] = {{1, 0, 0}, {0, 0, -1}, {1, 2, 3}, {0, -1, 0}, {0, 1, 0.001f}};
    for (const Vector3 d : directions) {
        const Quaternion q = Quaternion::LookRotation(d);
        ExpectNear(q * Vector3::Forward(), d.Normalized());
        // Near the vertical the up and roll checks do not hold: facing straight down, the turned
        // up lies level and its y is 0. The direction (1, 2, 3) has a normalized y of about 0.53
        // and is checked.
        if (std::fabs(d.Normalized().y) < 0.99f) {
            EXPECT_GT((q * Vector3::Up()).y, 0.0f) << "up stays on the up side";
            EXPECT_NEAR((q * Vector3::Right()).y, 0.0f, 1e-5f) << "no roll";
        }
    }
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
}

TEST(QuaternionTest, FromToAndSlerp) {
    // The second pair is opposite, where the cross product is zero and names no axis; the third is
    // equal, needing no turn; the last differs in length, which must not matter.
    const Vector3 pairs[][2] = {
        {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, -1}}, {{1, 1, 0}, {1, 1, 0}}, {{2, 0, 0}, {0, 0, 3}}};
    for (const auto& pair : pairs) {
        ExpectNear(Quaternion::FromToRotation(pair[0], pair[1]) * pair[0].Normalized(), pair[1].Normalized());
    }
    const Quaternion a = Quaternion::AngleAxis(10, Vector3::Up());
    const Quaternion b = Quaternion::AngleAxis(110, Vector3::Up());
    // A quarter of the way from 10 to 110 degrees is 10 + 0.25 * 100 = 35. The angle between
    // rotations is compared rather than their components, since a quaternion and its negative
    // stand for the same turn.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, b, 0.25f), Quaternion::AngleAxis(35, Vector3::Up())),
                0.0f, 0.05f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, b, 2.0f), b), 0.0f, 0.05f) << "t is clamped";
    // The shorter arc, even when the quaternions are on opposite sides.
    const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    // The negated quaternion is the same orientation as 110 degrees, so the midpoint is still 60.
    // Going the long way round instead would end at -120.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, negB, 0.5f), Quaternion::AngleAxis(60, Vector3::Up())),
                0.0f, 0.05f);
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 0.5f), Vector3(5, 10, 15));
    // Without the clamp at 0 this would give (-10, -20, -30).
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, -1.0f), Vector3(0, 0, 0));
}

class SceneValuesTest : public testing::Test {
protected:
    // GoogleTest builds the fixture anew for each test, so each gets its own host. The sibling
    // test relies on this when it expects its second root to have index 1.
    engine::TestHost host;
};

TEST_F(SceneValuesTest, TurnsAndMovesInOwnAndWorldAxes) {
    auto parent = GameObject::Create("Parent");
    // The quarter yaw takes z to x and x to -z. The child has no turn of its own, so the
    // directions read below come from the parent and are in world axes.
    parent->GetTransform().SetLocalRotation(Quaternion::AngleAxis(90, Vector3::Up()));
    auto object = GameObject::Create("Object", parent);
    auto& t = object->GetTransform();
    ExpectNear(t.GetForward(), {1, 0, 0});
    ExpectNear(t.GetRight(), {0, 0, -1});
    ExpectNear(t.GetUp(), {0, 1, 0});

    t.Translate({0, 0, 2}); // along its own forward, the world's x
    ExpectNear(t.GetPosition(), {2, 0, 0});
    // The same vector taken in world axes ignores the object's turn and adds 2 to z, leaving x at
    // 2.
    t.Translate({0, 0, 2}, engine::Space::World);
    ExpectNear(t.GetPosition(), {2, 0, 2});

    t.Rotate({1, 0, 0}, 90); // pitch about its own right axis: forward turns down
    ExpectNear(t.GetForward(), {0, -1, 0});
    t.Rotate(Vector3(0, 90, 0), engine::Space::World);
    ExpectNear(t.GetForward(), {0, -1, 0}); // a world yaw leaves a downward forward
    // The pitch had left up along the world's x, and the yaw carries it to -z. Forward lies on the
    // yaw axis, so only this check shows that the yaw took place.
    ExpectNear(t.GetUp(), {0, 0, -1});

    // The object stands at (2, 0, 2), so the target lies straight along the world's z. The
    // parent's yaw and the earlier turns must both be cancelled out.
    t.LookAt({2, 0, 12});
    ExpectNear(t.GetForward(), {0, 0, 1});
    ExpectNear(t.GetUp(), {0, 1, 0});
}

TEST_F(SceneValuesTest, SiblingOrderMovesWithinTheParentOrTheScene) {
    auto parent = GameObject::Create("Parent");
    for (const char* name : {"A", "B", "C", "D"}) {
        GameObject::Create(name, parent);
    }
    // Reads the children afresh on each call, so the text shows the order after the latest move.
    const auto names = [&parent] {
        std::string out;
        for (const auto& child : parent->GetChildren()) {
            out += child->GetName();
        }
        return out;
    };
    auto b = parent->FindChild("B");
    EXPECT_EQ(b->GetSiblingIndex(), 1u);
    // The index is the final place once the child has been taken out: A, C, D remain and B goes in
    // at 3.
    b->SetSiblingIndex(3);
    EXPECT_EQ(names(), "ACDB");
    b->SetAsFirstSibling();
    EXPECT_EQ(names(), "BACD");
    parent->FindChild("C")->SetSiblingIndex(1);
    EXPECT_EQ(names(), "BCAD");
    b->SetAsLastSibling();
    EXPECT_EQ(names(), "CADB");
    // An index past the end means the last place, where B already is, so the order stays.
    b->SetSiblingIndex(99);
    EXPECT_EQ(names(), "CADB");

    auto other = GameObject::Create("Other");
    EXPECT_EQ(other->GetSiblingIndex(), 1u) << "roots are ordered in their scene";
    other->SetAsFirstSibling();
    EXPECT_EQ(host.GetEngine().GetSceneManager().GetActiveScene().GetRootObjects().front(), other);
}

TEST_F(SceneValuesTest, LayersByName) {
    ConsoleCapture console;
    engine::Layers& layers = host.GetEngine().GetLayers();
    EXPECT_EQ(layers.NameToLayer("UI"), 5);
    layers.SetName(8, "Hero");
    // The name is already taken by layer 8, so this is refused and layer 9 stays unnamed. Together
    // with the refused index 40 it makes the two errors counted below.
    layers.SetName(9, "Hero");
    layers.SetName(40, "Far");
    EXPECT_EQ(layers.NameToLayer("Hero"), 8);
    EXPECT_EQ(layers.LayerToName(9), "");
    EXPECT_EQ(layers.NameToLayer("Missing"), -1);
    // The mask is 1 + 256 = 257, as an unknown name adds no bit. The two lookups of "Missing" in
    // this test yield one warning between them.
    EXPECT_EQ(layers.GetMask({"Default", "Hero", "Missing"}), (1u << 0) | (1u << 8));
    EXPECT_EQ(console.Errors(), 2);
    EXPECT_EQ(console.Warnings("no layer is named 'Missing'"), 1);
}

TEST(RandomTest, RangesStayInsideTheirBoundsAndASeedRepeats) {
    // The fixed seed makes each run draw the same numbers. With 2000 draws from 360 values, a
    // given value is missed with a chance of about 0.4 percent, so another seed could fail the
    // check that both ends were seen.
    engine::Random random(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int n = random.Range(0, 360);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 360);
        sawLow = sawLow || n == 0;
        sawHigh = sawHigh || n == 359;
        // The bounds are given in reverse on purpose; for floats both ends are allowed, unlike the
        // whole-number range above, whose upper bound is left out.
        const float f = random.Range(2.0f, -1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 2.0f);
        const float v = random.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty range gives back its bound.
    EXPECT_EQ(random.Range(5, 5), 5);
    engine::Random a(42), b(42);
    EXPECT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
}

TEST_F(SceneValuesTest, OnlyWebAddressesAreOpened) {
    ConsoleCapture console;
    auto& app = host.GetEngine().GetApplication();
    // The scheme is matched in any letter case, and a bracketed IPv6 host, a port and a user part
    // are accepted.
    const std::vector<std::string> opened{"https://example.com/group?id=1", "HTTP://Example.com/",
                                          "hTTps://[::1]:8080/a", "http://user@example.com:80"};
    // Refused are other schemes, a space or line break inside the address, a missing host even
    // where a port, user or query follows, a missing "//" and an unclosed bracket.
    const std::vector<std::string> refused{"file:///etc/passwd",
                                           "https://example.com/a b",
                                           "http://example.com/\n--flag",
                                           "https://",
                                           "http:///etc/passwd",
                                           "https://:443/x",
                                           "http://user@/x",
                                           "http://?q=1",
                                           "ftp://example.com/",
                                           "javascript://example.com/%0Aalert(1)",
                                           "http:example.com",
                                           "https://[::1/x"};
    for (const std::string& url : opened) {
        EXPECT_TRUE(app.OpenURL(url)) << url;
    }
    for (const std::string& url : refused) {
        EXPECT_FALSE(app.OpenURL(url)) << url;
    }
    // Addresses are recorded in call order with their letter case unchanged, and the refused ones
    // leave no trace here.
    EXPECT_EQ(host.GetRecord().GetOpenedUrls(), opened);
    EXPECT_EQ(console.Errors("is not an http or https address with a host"),
              static_cast<int>(refused.size()));
}

TEST_F(SceneValuesTest, InputReportsKeysDownForOneFrame) {
    // This is a reference to the state the engine reads from, so edits take effect at the next
    // step.
    auto& state = host.GetRecord().GetInputState();
    const auto& input = host.GetEngine().GetInput();
    state.SetHeld(engine::KeyCode::Space, true);
    state.mouseButtons.set(0);
    host.Step();
    EXPECT_TRUE(input.GetKey(engine::KeyCode::Space));
    EXPECT_TRUE(input.GetKeyDown(engine::KeyCode::Space));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    // Nothing changed since the last step, so the key is still held but no longer newly down.
    host.Step();
    EXPECT_TRUE(input.GetKey(engine::KeyCode::Space));
    EXPECT_FALSE(input.GetKeyDown(engine::KeyCode::Space));
    state.SetHeld(engine::KeyCode::Space, false);
    host.Step();
    EXPECT_TRUE(input.GetKeyUp(engine::KeyCode::Space));
    EXPECT_FALSE(input.GetMouseButton(7));
}

} // namespace
