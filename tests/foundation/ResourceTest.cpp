// Resources: the engine-backed default loader, its line splitting, and the plain-file loader.

#include "LogCapture.h"
#include "ResourceFixture.h"
#include "foundation/FileSystemResourceLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

class ResourceTest : public ResourceFixture {};

TEST_F(ResourceTest, ATablePathIsTheAssetWithoutItsExtensionUnderTheRoot) {
    EXPECT_EQ(Resource::rootPath(), "CSResources");
    WriteResource("PlayerData/Item.csv", "\"id\"\n1\n");
    EXPECT_EQ(Resource::LoadAsString("PlayerData/Item.csv"), "\"id\"\n1\n");
    EXPECT_EQ(Resource::LoadAsString("PlayerData/Item.txt"), "\"id\"\n1\n") << "only the name counts";
    EXPECT_EQ(Resource::LoadAsString("PlayerData/Item"), "\"id\"\n1\n")
        << "a path without a full stop is whole";

    WriteResource("GVG/GVGMap01_FindPathMap.bytes", std::string("\x00\x01\xFF", 3));
    EXPECT_EQ(Resource::LoadAsBinary("GVG/GVGMap01_FindPathMap.bytes"), (Bytes{0x00, 0x01, 0xFF}));

    // The extension is cut at the last full stop, also when it lies in a folder name.
    WriteResource("Data.v2/Table.csv", "x");
    EXPECT_EQ(Resource::LoadAsString("Data.v2/Table.csv"), "x");
    EXPECT_EQ(Resource::LoadAsString("Data.v2/Table"), "");
}

TEST_F(ResourceTest, AMissingAssetIsSilentAbsence) {
    LogCapture capture;
    EXPECT_FALSE(Resource::LoadAsBinary("Heros/Nobody.xml").has_value());
    EXPECT_EQ(Resource::LoadAsString("Heros/Nobody.xml"), "");
    EXPECT_EQ(Resource::LoadAsStringLines("Heros/Nobody.xml"), (Lines{""}));
    EXPECT_TRUE(capture.events().empty());
}

TEST_F(ResourceTest, TheTextDropsAByteOrderMarkButTheBytesKeepIt) {
    WriteResource("GVG/GVGList.txt", "\xEF\xBB\xBFMap1\nMap2");
    EXPECT_EQ(Resource::LoadAsString("GVG/GVGList.txt"), "Map1\nMap2");
    EXPECT_EQ(Resource::LoadAsStringLines("GVG/GVGList.txt"), (Lines{"Map1", "Map2"}));
    EXPECT_EQ(Resource::LoadAsBinary("GVG/GVGList.txt")->size(), 12u);
}

TEST_F(ResourceTest, LinesAreSplitByTheOneKindOfLineEndChosenForTheWholeText) {
    const struct {
        const char* text;
        Lines lines;
    } cases[] = {
        {"a\r\nb\nc", {"a", "b\nc"}},
        {"a\rb", {"a", "b"}},
        {"a\nb\n", {"a", "b", ""}},
        {"a\r\n\r\nb\r\n", {"a", "", "b", ""}},
        {"a\rb\nc", {"a", "b\nc"}},
        {"", {""}},
        {"one", {"one"}},
    };
    for (const auto& c : cases) {
        WriteResource("PlayerData/Lines.csv", c.text);
        EXPECT_EQ(Resource::LoadAsStringLines("PlayerData/Lines.csv"), c.lines)
            << testing::PrintToString(c.text);
    }
}

TEST_F(ResourceTest, WithoutAnEngineTheLoaderLogsAndAnswersAbsence) {
    WriteResource("PlayerData/Item.csv", "1");
    host.reset();
    LogCapture capture;
    EXPECT_FALSE(Resource::LoadAsBinary("PlayerData/Item.csv").has_value());
    EXPECT_EQ(Resource::LoadAsString("PlayerData/Item.csv"), "");
    EXPECT_EQ(Resource::LoadAsStringLines("PlayerData/Item.csv"), (Lines{""}));
    EXPECT_EQ(capture.Count(Util::LogLevel::异常), 3);
}

TEST_F(ResourceTest, InitReplacesRootAndLoaderAndRefusesANullLoader) {
    LogCapture capture;
    Resource::Init("Elsewhere", nullptr);
    EXPECT_EQ(capture.Count(Util::LogLevel::错误, "Resource.Init"), 1);
    EXPECT_EQ(Resource::rootPath(), "CSResources");

    folder.Write("plain/PlayerData/Item.csv", "1\r\n2\r3\n\n4\n");
    Resource::Init((folder.Path() / "plain").string(), std::make_unique<FileSystemResourceLoader>());
    EXPECT_EQ(Resource::rootPath(), (folder.Path() / "plain").string());
    EXPECT_EQ(Resource::LoadAsStringLines("PlayerData/Item.csv"), (Lines{"1", "2", "3", "", "4"}));
    EXPECT_EQ(Resource::LoadAsString("PlayerData/Item.csv"), "1\r\n2\r3\n\n4\n");
}

TEST_F(ResourceTest, ThePlainFileLoaderKeepsExtensionsAndDecodesByteOrderMarks) {
    FileSystemResourceLoader loader;
    const std::string root = folder.Path().string();
    folder.Write("t/empty.txt", "");
    folder.Write("t/one.txt", "\n");
    folder.Write("t/utf8.txt", "\xEF\xBB\xBF名字\r\nx");
    folder.Write("t/utf16le.txt", std::string("\xFF\xFE"
                                              "a\0\x0D\x54\n\0b\0",
                                              10));                               // a, U+540D, LF, b
    folder.Write("t/utf16be.txt", std::string("\xFE\xFF\0a\xD8\x3D\xDE\x00", 8)); // a, U+1F600
    folder.Write("t/bad.txt", "ok\xFF");

    EXPECT_EQ(loader.LoadAsStringLines(root, "t/empty.txt"), Lines{});
    EXPECT_EQ(loader.LoadAsStringLines(root, "t/one.txt"), (Lines{""}));
    EXPECT_EQ(loader.LoadAsStringLines(root, "t/utf8.txt"), (Lines{"名字", "x"}));
    EXPECT_EQ(loader.LoadAsString(root, "t/utf16le.txt"), "a名\nb");
    EXPECT_EQ(loader.LoadAsString(root, "t/utf16be.txt"), "a\U0001F600");
    EXPECT_EQ(loader.LoadAsString(root, "t/bad.txt"), "ok\uFFFD");
    EXPECT_EQ(loader.LoadAsBinary(root, "t/bad.txt"), (Bytes{'o', 'k', 0xFF}));

    LogCapture capture;
    EXPECT_FALSE(loader.LoadAsBinary(root, "t/missing.txt").has_value());
    EXPECT_EQ(loader.LoadAsString(root, "t/missing.txt"), "");
    EXPECT_FALSE(loader.LoadAsStringLines(root, "t/missing.txt").has_value());
    EXPECT_EQ(capture.Count(Util::LogLevel::异常, "missing.txt"), 3);
}

// Names from content are joined into resource paths: none may reach a file outside the root.
TEST_F(ResourceTest, PathsThatLeaveTheRootAreRefusedWhateverTheLoader) {
    folder.Write("outside.txt", "secret");
    folder.Write("root/GVG/GVGMap01.xml", "map");
    Resource::Init((folder.Path() / "root").string(), std::make_unique<FileSystemResourceLoader>());
    ASSERT_EQ(Resource::LoadAsString("GVG/GVGMap01.xml"), "map");
    EXPECT_EQ(Resource::LoadAsString("GVG/./GVGMap01.xml"), "map");

    const std::string outside = (folder.Path() / "outside.txt").string();
    for (const std::string& path : {std::string("../outside.txt"), std::string("GVG/../../outside.txt"),
                                    std::string("GVG/..//../outside.txt"), outside, std::string("..")}) {
        LogCapture capture;
        EXPECT_EQ(Resource::LoadAsString(path), "") << path;
        EXPECT_FALSE(Resource::LoadAsBinary(path).has_value()) << path;
        EXPECT_FALSE(Resource::LoadAsStringLines(path).has_value()) << path;
        EXPECT_EQ(capture.Count(Util::LogLevel::错误, "does not lie below the content root"), 3) << path;
    }
    EXPECT_FALSE(Resource::IsBelowRoot(std::string("GVG/a\0/../../outside.txt", 25)));
    EXPECT_TRUE(Resource::IsBelowRoot("GVG/..name.xml"));
}

} // namespace
