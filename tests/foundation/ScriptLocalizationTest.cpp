#include "foundation/ScriptLocalization.h"

#include "LogCapture.h"
#include "engine/GameObject.h"
#include "engine/TempFolder.h"
#include "engine/TestHost.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LocalizedText.h"
#include "foundation/Localization.h"

#include <gmock/gmock.h>

#include <set>
#include <string>
#include <string_view>

namespace {

// Every test starts and ends with no table read.
class LocalizationTest : public ::testing::Test {
protected:
    LocalizationTest() { Localization::Reload(); }
    ~LocalizationTest() override { Localization::Reload(); }
};

// An engine over a resource folder of our own with two small term tables and a broken one.
class FixtureTablesTest : public LocalizationTest {
protected:
    FixtureTablesTest()
        : host([this] {
            temp.Write("CSResources/Localization/zh-CN.json",
                       R"({"消息框/确定": "确定", "改名/确定": "好的", "商店/确定": "购买",
                             "关联设备/关联设备_": "关联设备", "游戏/_游戏": "游戏", "App_Name": "枪战",
                             "数字": 7})");
            temp.Write("CSResources/Localization/en.json", R"({"消息框/确定": "OK", "游戏/_游戏": "Game"})");
            temp.Write("CSResources/Localization/broken.json", R"({"消息框/确定": )");
            engine::EngineConfig config;
            config.resourceDirectory = temp.Path();
            return config;
        }()) {}
    // Back to the default language while the fixture's tables can still be read.
    ~FixtureTablesTest() override { Localization::SetCurrentLanguage(Localization::kDefaultLanguage); }

    TempFolder temp;
    engine::TestHost host;
};

TEST(ScriptLocalizationKeys, PropertiesReadCategoryAndTermAsTheyStand) {
    struct Case {
        const LocalizedTerm& term;
        std::string_view key;
    };
    const Case cases[] = {
        {ScriptLocalization::关联设备::关联设备_, "关联设备/关联设备_"},
        {ScriptLocalization::游戏::_游戏, "游戏/_游戏"},
        {ScriptLocalization::改名::确定, "改名/确定"},
        {ScriptLocalization::消息框::确定, "消息框/确定"},
        {ScriptLocalization::商店::确定, "商店/确定"},
        {ScriptLocalization::App_Name, "App_Name"},
        {ScriptLocalization::战斗::第1名, "战斗/第1名"},
        {ScriptLocalization::登录::iOS新版本发布, "登录/iOS新版本发布"},
        {ScriptLocalization::设置::绑定GooglePlay, "设置/绑定GooglePlay"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.term.key(), c.key);
    }
}

TEST(ScriptLocalizationKeys, TheTableHoldsEveryTermOnce) {
    const auto terms = ScriptLocalization::Terms();
    EXPECT_EQ(terms.size(), 154u);
    std::set<std::string_view> keys;
    std::set<std::string_view> categories;
    for (const LocalizedTerm* term : terms) {
        EXPECT_TRUE(keys.insert(term->key()).second) << term->key();
        if (const auto slash = term->key().find('/'); slash != std::string_view::npos) {
            categories.insert(term->key().substr(0, slash));
        }
    }
    EXPECT_EQ(categories.size(), 16u);
}

TEST_F(FixtureTablesTest, ATermReadsTheCurrentLanguageOnEveryRead) {
    EXPECT_EQ(Localization::CurrentLanguage(), "zh-CN");
    EXPECT_EQ(ScriptLocalization::消息框::确定(), "确定");
    EXPECT_EQ(ScriptLocalization::改名::确定(), "好的");
    EXPECT_EQ(ScriptLocalization::商店::确定(), "购买");
    EXPECT_EQ(ScriptLocalization::关联设备::关联设备_(), "关联设备");
    const std::string converted = ScriptLocalization::游戏::_游戏;
    EXPECT_EQ(converted, "游戏");

    ASSERT_TRUE(Localization::SetCurrentLanguage("en"));
    EXPECT_EQ(ScriptLocalization::消息框::确定(), "OK");
    EXPECT_EQ(ScriptLocalization::游戏::_游戏(), "Game");
    EXPECT_EQ(ScriptLocalization::Get("消息框/确定", true, 0, true, false, nullptr, "zh-CN"), "确定")
        << "a language named in the call wins";
}

TEST_F(FixtureTablesTest, AMissingTextReadsAsItsKey) {
    LogCapture log;
    EXPECT_EQ(ScriptLocalization::登录::密码不正确(), "登录/密码不正确");
    EXPECT_FALSE(Localization::HasTranslation("登录/密码不正确"));
    EXPECT_TRUE(Localization::HasTranslation("App_Name"));
    EXPECT_EQ(ScriptLocalization::Get("数字"), "数字") << "a value that is not text is no text";
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "数字"), 1);
    // The keys shown in place of texts are recorded for the content checks, each once, and taken away;
    // a question by HasTranslation is not a look-up.
    Localization::GetTranslation("登录/密码不正确");
    Localization::GetTranslation("App_Name");
    EXPECT_THAT(Localization::TakeMissedTerms(), testing::ElementsAre("数字", "登录/密码不正确"));
    EXPECT_THAT(Localization::TakeMissedTerms(), testing::IsEmpty());
}

TEST_F(FixtureTablesTest, AnUnusableLanguageIsRefusedAndTheCurrentOneKept) {
    for (const char* language : {"fr", "broken", ""}) {
        LogCapture log;
        EXPECT_FALSE(Localization::SetCurrentLanguage(language)) << language;
        EXPECT_EQ(Localization::CurrentLanguage(), "zh-CN");
        EXPECT_GE(log.Count(Util::LogLevel::错误), 1) << language;
    }
    EXPECT_EQ(ScriptLocalization::Get("消息框/确定", true, 0, true, false, nullptr, "broken"), "消息框/确定");
}

TEST_F(LocalizationTest, TheShippedChineseTableHasATextForEveryTerm) {
    engine::TestHost host; // the repository's resources
    LogCapture log;
    for (const LocalizedTerm* term : ScriptLocalization::Terms()) {
        EXPECT_TRUE(Localization::HasTranslation(term->key())) << term->key();
        EXPECT_FALSE((*term)().empty()) << term->key();
    }
    EXPECT_EQ(log.Count(Util::LogLevel::错误), 0);
    EXPECT_EQ(log.Count(Util::LogLevel::警告), 0);
}

TEST_F(LocalizationTest, TheTimeFormatsHaveTheirPlaceholders) {
    engine::TestHost host;
    struct Case {
        const LocalizedTerm& term;
        int placeholders;
    };
    const Case cases[] = {
        {ScriptLocalization::游戏::时间秒, 1},   {ScriptLocalization::游戏::时间分, 1},
        {ScriptLocalization::游戏::时间分秒, 2}, {ScriptLocalization::游戏::时间时, 1},
        {ScriptLocalization::游戏::时间时分, 2}, {ScriptLocalization::游戏::时间时分秒, 3},
    };
    for (const Case& c : cases) {
        const std::string text = c.term();
        for (int k = 0; k < 3; ++k) {
            const bool has = text.find("{" + std::to_string(k) + "}") != std::string::npos;
            EXPECT_EQ(has, k < c.placeholders) << c.term.key() << ": " << text;
        }
    }
}

TEST_F(LocalizationTest, TheShippedTableNamesEveryHeroAndWeapon) {
    engine::TestHost host;
    for (const char* hero : {"FireWaterfall", "KillerX", "PinkHairLoli", "GhostSword"}) {
        for (const char* suffix : {"", "介绍", "特殊"}) {
            EXPECT_TRUE(Localization::HasTranslation(std::string("Hero/") + hero + suffix)) << hero << suffix;
        }
    }
    for (const char* weapon :
         {"Revolver", "Rifle", "Crossbow", "LaserGun", "Slugger", "Shotgun", "SniperGun", "GuardShotgun"}) {
        for (const char* suffix : {"", "介绍"}) {
            EXPECT_TRUE(Localization::HasTranslation(std::string("Weapon/") + weapon + suffix))
                << weapon << suffix;
        }
    }
}

} // namespace

namespace {

TEST_F(FixtureTablesTest, LocalizedTextsFollowTheCurrentLanguage) {
    auto label = engine::GameObject::Create("Label");
    auto text = label->AddComponent<engine::ui::Text>();
    label->AddComponent<engine::ui::LocalizedText>("消息框/确定");
    EXPECT_EQ(text->GetText(), "确定");
    ASSERT_TRUE(Localization::SetCurrentLanguage("en"));
    EXPECT_EQ(text->GetText(), "OK");
    EXPECT_FALSE(Localization::SetCurrentLanguage("broken"));
    EXPECT_EQ(text->GetText(), "OK") << "a refused language changes nothing";
}

} // namespace
