/*
 * Checks how command-line words become match options. Each test passes a list of words to the
 * parser and looks at one of three outcomes: filled options, a help request, or an error text with
 * no options. Besides the values themselves, the tests fix the defaults, the rules that tie one
 * option to another, and which options count as asking for a robot match.
 */
#include "app/MatchOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ParsedCommandLine Parse(std::vector<std::string_view> args) {
    return ParseMatchCommandLine(args);
}

TEST(MatchOptions, DefaultsAreTheSampleMatch) {
    const ParsedCommandLine p = Parse({});
    ASSERT_TRUE(p.options);
    EXPECT_EQ(p.options->map, "GVGMap01");
    EXPECT_EQ(p.options->seed, 1);
    EXPECT_EQ(p.options->robots, 10);
    EXPECT_EQ(p.options->difficulty, HeroRobotDifficulty::中等);
    EXPECT_TRUE(p.options->progress);
}

TEST(MatchOptions, ValuesFollowOrAreJoinedWithEquals) {
    // Mixes both spellings in one line. The joined form also carries a negative number, and
    // --no-progress and --verbose take no value, so the word after them is read as the next
    // option.
    const ParsedCommandLine p = Parse({"--map", "Arena", "--seed=-7", "--robots", "4", "--difficulty=困难",
                                       "--no-progress", "--resources", "/tmp/content", "--verbose"});
    ASSERT_TRUE(p.options) << p.error;
    EXPECT_EQ(p.options->map, "Arena");
    EXPECT_EQ(p.options->seed, -7);
    EXPECT_EQ(p.options->robots, 4);
    EXPECT_EQ(p.options->difficulty, HeroRobotDifficulty::困难);
    EXPECT_FALSE(p.options->progress);
    EXPECT_TRUE(p.options->verbose);
    EXPECT_EQ(p.options->resources, "/tmp/content");
}

TEST(MatchOptions, DifficultyByNameOrNumber) {
    // Names are accepted in English or Chinese, and numbers run from 0 for no AI to 3 for hard; 4
    // is refused in the error cases below.
    const struct {
        std::string_view text;
        HeroRobotDifficulty value;
    } cases[] = {{"none", HeroRobotDifficulty::无AI},
                 {"0", HeroRobotDifficulty::无AI},
                 {"easy", HeroRobotDifficulty::简单},
                 {"中等", HeroRobotDifficulty::中等},
                 {"3", HeroRobotDifficulty::困难}};
    for (const auto& c : cases) {
        const ParsedCommandLine p = Parse({"--difficulty", c.text});
        ASSERT_TRUE(p.options) << c.text;
        EXPECT_EQ(p.options->difficulty, c.value) << c.text;
    }
}

TEST(MatchOptions, WrongLinesSayWhatIsWrong) {
    // A missing value and an empty one are separate mistakes: "--seed" at the end of the line
    // lacks its value, while "--map=" has one that is empty. 99999999999 is past the largest
    // 32-bit int, 2147483647, and is reported like "12x" rather than wrapped. "--road shots" is
    // well formed but refused without a server.
    const struct {
        std::vector<std::string_view> args;
        std::string_view message;
    } cases[] = {
        {{"--seed"}, "needs a value"},
        {{"--seed", "12x"}, "whole number"},
        {{"--seed", "99999999999"}, "whole number"},
        {{"--robots", "0"}, "at least 1"},
        {{"--difficulty", "4"}, "none, easy, medium or hard"},
        {{"--map="}, "needs a map name"},
        {{"--screenshot="}, "needs a file name"},
        {{"--road="}, "needs the folder"},
        {{"--road", "shots"}, "needs --server URL"},
        {{"--fast"}, "unknown option '--fast'"},
        {{"match"}, "unknown option 'match'"},
    };
    for (const auto& c : cases) {
        const ParsedCommandLine p = Parse(c.args);
        EXPECT_FALSE(p.options) << c.args.front();
        // An error must not look like a help request, as both leave the options empty.
        EXPECT_FALSE(p.help);
        EXPECT_NE(p.error.find(c.message), std::string::npos) << p.error;
    }
}

TEST(MatchOptions, HelpWinsOverWhatFollows) {
    // The unknown word after -h would be an error by itself; here help is still reported.
    const ParsedCommandLine p = Parse({"-h", "--bogus"});
    EXPECT_TRUE(p.help);
    EXPECT_FALSE(p.options);
    EXPECT_NE(MatchUsage("csclient").find("--difficulty"), std::string::npos);
}

} // namespace

TEST(MatchOptions, ScreenshotTakesItsFile) {
    const ParsedCommandLine p = Parse({"--screenshot", "/tmp/shot.png"});
    ASSERT_TRUE(p.options);
    EXPECT_EQ(p.options->screenshot, "/tmp/shot.png");
    EXPECT_TRUE(Parse({}).options->screenshot.empty()) << "plays a match by default";
}

TEST(MatchOptions, TheWindowIsAskedOrLeftToTheDisplayAndARobotMatchOptionKeepsItHeadless) {
    using Display = MatchOptions::Display;
    // robotMatchAsked records that an option was given, not that its value differs: naming the
    // default map GVGMap01 still sets it. Seed and robots set it too, while the display, progress,
    // resources and verbose options do not. It is also independent of the display choice, as the
    // --map line with --window shows.
    struct Case {
        std::vector<std::string_view> args;
        Display display;
        bool robotMatchAsked;
    };
    const Case cases[] = {
        {{}, Display::Auto, false},
        {{"--window"}, Display::Window, false},
        {{"--headless", "--no-progress"}, Display::Headless, false},
        {{"--seed", "7"}, Display::Auto, true},
        {{"--robots=4"}, Display::Auto, true},
        {{"--map", "GVGMap01", "--window"}, Display::Window, true},
        {{"--resources", "x", "--verbose"}, Display::Auto, false},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine p = Parse(c.args);
        ASSERT_TRUE(p.options) << p.error;
        EXPECT_EQ(p.options->display, c.display) << c.args.size();
        EXPECT_EQ(p.options->robotMatchAsked, c.robotMatchAsked) << c.args.size();
    }
}

TEST(MatchOptions, TheServerIsAnHttpAddress) {
    const ParsedCommandLine p = Parse({"--server", "http://127.0.0.1:8080/config"});
    ASSERT_TRUE(p.options) << p.error;
    EXPECT_EQ(p.options->server, "http://127.0.0.1:8080/config");
    EXPECT_FALSE(p.options->robotMatchAsked);
    // Another scheme and an empty address are both refused.
    EXPECT_FALSE(Parse({"--server=ftp://127.0.0.1/config"}).options);
    EXPECT_FALSE(Parse({"--server", ""}).options);
    // The same --road that fails alone is accepted once a server is given.
    const ParsedCommandLine road = Parse({"--road", "shots", "--server", "http://127.0.0.1:8080/config"});
    ASSERT_TRUE(road.options) << road.error;
    EXPECT_EQ(road.options->road, "shots");
}
