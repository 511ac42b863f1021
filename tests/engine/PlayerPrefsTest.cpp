// Persistent preferences: typed values, surviving restarts, and never damaged by a crash during a save.

#include "engine/PlayerPrefs.h"

#include "ConsoleCapture.h"
#include "TempFolder.h"
#include "engine/AtomicFile.h"
#include "engine/TestHost.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

using engine::PlayerPrefs;

namespace {

class PlayerPrefsTest : public testing::Test {
protected:
    std::filesystem::path File() const { return folder.Path() / PlayerPrefs::kFileName; }

    TempFolder folder;
};

TEST_F(PlayerPrefsTest, KeysAreTypedAndAnswerDefaultsOtherwise) {
    PlayerPrefs prefs(File());
    prefs.SetInt("Audio", 0);
    prefs.SetFloat("Volume", 0.25f);
    prefs.SetString("DefaultAccount", "guest");

    EXPECT_EQ(prefs.GetInt("Audio", 1), 0);
    EXPECT_EQ(prefs.GetInt("Missing", 1), 1);
    EXPECT_EQ(prefs.GetInt("Volume", 9), 9) << "a float is not an int";
    EXPECT_EQ(prefs.GetFloat("Volume"), 0.25f);
    EXPECT_EQ(prefs.GetString("DefaultAccount"), "guest");
    EXPECT_EQ(prefs.GetString("Audio", "none"), "none");

    prefs.SetString("Audio", "on"); // a key holds one value
    EXPECT_EQ(prefs.GetInt("Audio", 7), 7);
    EXPECT_TRUE(prefs.HasKey("Audio"));
    prefs.DeleteKey("Audio");
    EXPECT_FALSE(prefs.HasKey("Audio"));
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("Volume"));
}

TEST_F(PlayerPrefsTest, AnyKeyAndValueSurviveTheFile) {
    const std::string awkward = std::string("line\nbreak: 1:2 \r\n") + '\0' + "尾";
    {
        PlayerPrefs prefs(File());
        prefs.SetString(awkward, awkward);
        prefs.SetString("empty", "");
        prefs.SetString("", "empty key");
        prefs.SetInt("min", std::numeric_limits<int>::min());
        prefs.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        prefs.SetFloat("third", 1.0f / 3.0f);
        prefs.SetFloat("inf", -std::numeric_limits<float>::infinity());
        prefs.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        ASSERT_TRUE(prefs.Save());
    }
    ConsoleCapture console;
    PlayerPrefs prefs(File());
    EXPECT_EQ(prefs.GetString(awkward), awkward);
    EXPECT_EQ(prefs.GetString("empty", "x"), "");
    EXPECT_EQ(prefs.GetString(""), "empty key");
    EXPECT_EQ(prefs.GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(prefs.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(prefs.GetFloat("third"), 1.0f / 3.0f);
    EXPECT_EQ(prefs.GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(prefs.GetFloat("nan")));
    EXPECT_TRUE(console.Lines().empty());
}

TEST_F(PlayerPrefsTest, ValuesSurviveARestartOfTheEngine) {
    engine::TestHost host;
    host.GetEngine().GetPlayerPrefs().SetInt("FixedJoystick", 1);
    host.GetEngine().GetPlayerPrefs().SetString("DeviceUUID", "abc");
    host.Restart();
    EXPECT_EQ(host.GetEngine().GetPlayerPrefs().GetInt("FixedJoystick"), 1);
    EXPECT_EQ(host.GetEngine().GetPlayerPrefs().GetString("DeviceUUID"), "abc");
    EXPECT_EQ(host.GetEngine().GetPlayerPrefs().GetFilePath(),
              host.GetEngine().GetApplication().GetPersistentDataPath() / PlayerPrefs::kFileName);
}

TEST_F(PlayerPrefsTest, TheFileHoldingTheDeviceKeyIsReadableByItsOwnerOnly) {
    engine::TestHost host;
    auto& prefs = host.GetEngine().GetPlayerPrefs();
    // A file left by an older version, readable by everyone, is replaced by a private one.
    std::filesystem::create_directories(prefs.GetFilePath().parent_path());
    std::ofstream(prefs.GetFilePath()) << "";
    std::filesystem::permissions(prefs.GetFilePath(), engine::kOrdinaryFilePerms);
    prefs.SetString("DeviceUUID", "0123456789abcdef0123456789abcdef");
    host.Step();
    const auto perms = std::filesystem::status(prefs.GetFilePath()).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all, engine::kPrivateFilePerms);
}

TEST_F(PlayerPrefsTest, AFileReadableByOthersIsMadePrivateWhenItIsLoaded) {
    {
        PlayerPrefs prefs(File());
        prefs.SetString("DeviceUUID", "0123456789abcdef0123456789abcdef");
        ASSERT_TRUE(prefs.Save());
    }
    // Left so by an older version; nothing changes in this run, so no save would replace it.
    std::filesystem::permissions(File(), engine::kOrdinaryFilePerms);
    ConsoleCapture console;
    PlayerPrefs prefs(File());
    EXPECT_EQ(prefs.GetString("DeviceUUID"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(std::filesystem::status(File()).permissions() & std::filesystem::perms::all,
              engine::kPrivateFilePerms);
    EXPECT_EQ(console.Errors(), 0);

    // A link to the file is not followed to change what it points at.
    const std::filesystem::path link = folder.Path() / "link";
    std::filesystem::permissions(File(), engine::kOrdinaryFilePerms);
    std::filesystem::create_symlink(File(), link);
    PlayerPrefs linked(link);
    EXPECT_EQ(linked.GetString("DeviceUUID"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(std::filesystem::status(File()).permissions() & std::filesystem::perms::all,
              engine::kOrdinaryFilePerms);
}

TEST_F(PlayerPrefsTest, ChangesReachTheDiskAtTheEndOfTheFrame) {
    engine::TestHost host;
    auto& prefs = host.GetEngine().GetPlayerPrefs();
    prefs.SetInt("Audio", 0);
    EXPECT_EQ(PlayerPrefs(prefs.GetFilePath()).GetInt("Audio", 1), 1);
    host.Step();
    // What a process that crashes right after this frame would find on disk.
    EXPECT_EQ(PlayerPrefs(prefs.GetFilePath()).GetInt("Audio", 1), 0);
}

TEST_F(PlayerPrefsTest, LeftoversOfInterruptedSavesAreIgnoredAndRemovedButARunningWritersFileStays) {
    {
        PlayerPrefs prefs(File());
        prefs.SetInt("Audio", 1);
        ASSERT_TRUE(prefs.Save());
    }
    // Crashes in the middle of writing later saves leave partial temporary files: one of an older
    // version, one of a process that is gone (no process has an id this large). The third belongs to
    // a process that runs (this one), whose save is still under way.
    const std::string partial = "PlayerPrefs 1\ni 5:Audio 0\ni 3:";
    const std::string name(PlayerPrefs::kFileName);
    folder.Write(name + ".tmp", partial);
    folder.Write(name + ".tmp.999999999.3", partial);
    const auto running = folder.Write(name + ".tmp." + std::to_string(::getpid()) + ".77", partial);
    ConsoleCapture console;
    PlayerPrefs prefs(File());
    EXPECT_EQ(prefs.GetInt("Audio"), 1);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / (name + ".tmp")));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / (name + ".tmp.999999999.3")));
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_EQ(console.Warnings("did not finish"), 2);
}

TEST_F(PlayerPrefsTest, APathThatCannotBeReadStartsEmptyAndIsNeverTouched) {
    // A folder where the file should be.
    const auto inside = folder.Write(std::filesystem::path(PlayerPrefs::kFileName) / "inside", "kept");
    ConsoleCapture console;
    PlayerPrefs prefs(File());
    EXPECT_FALSE(prefs.HasKey("Audio"));
    EXPECT_EQ(console.Errors("cannot be read"), 1);
    prefs.SetInt("Audio", 1);
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(console.Errors("not replaced"), 1);
    EXPECT_TRUE(std::filesystem::is_directory(File()));
    EXPECT_EQ(TempFolder::Read(inside), "kept");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / (std::string(PlayerPrefs::kFileName) + ".damaged")));
}

// Two processes that share one preferences file and save at the same time: every save of each
// succeeds, and the file holds one whole save of one of them.
TEST_F(PlayerPrefsTest, TwoProcessesSavingOneFileNeverBreakEachOthersSaves) {
    const auto valueOf = [](int writer) {
        return std::string(64 * 1024, static_cast<char>('a' + writer));
    };
    pid_t children[2] = {-1, -1};
    for (int writer = 0; writer < 2; ++writer) {
        children[writer] = ::fork();
        ASSERT_GE(children[writer], 0);
        if (children[writer] == 0) {
            PlayerPrefs prefs(File());
            bool allSaved = true;
            for (int i = 0; i < 150; ++i) {
                prefs.SetString("big", valueOf(writer));
                prefs.SetInt("writer", writer);
                prefs.SetInt("round", i);
                allSaved = prefs.Save() && allSaved;
            }
            ::_exit(allSaved ? 0 : 1);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "a save of process " << child << " failed";
    }
    ConsoleCapture console;
    PlayerPrefs prefs(File());
    const int writer = prefs.GetInt("writer", -1);
    ASSERT_TRUE(writer == 0 || writer == 1);
    EXPECT_EQ(prefs.GetString("big"), valueOf(writer));
    EXPECT_EQ(prefs.GetInt("round"), 149);
    EXPECT_EQ(console.Errors(), 0);
}

TEST_F(PlayerPrefsTest, DamagedFileIsKeptAsideAndTheValuesStartEmpty) {
    const std::string garbage = "PlayerPrefs 1\ni 50:Audio 1\n";
    folder.Write(PlayerPrefs::kFileName, garbage);
    ConsoleCapture console;
    PlayerPrefs prefs(File());
    EXPECT_FALSE(prefs.HasKey("Audio"));
    EXPECT_EQ(console.Errors("is damaged"), 1);
    EXPECT_EQ(TempFolder::Read(folder.Path() / "PlayerPrefs.txt.damaged"), garbage);
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(PlayerPrefsTest, FailedSaveKeepsTheValuesAndIsReportedOncePerChange) {
    const auto blocker = folder.Write("blocker", "a file where the data folder should be");
    ConsoleCapture console;
    PlayerPrefs prefs(blocker / "data" / PlayerPrefs::kFileName);
    prefs.SetInt("Audio", 0);
    EXPECT_FALSE(prefs.Save());
    prefs.SaveIfChanged();
    prefs.SaveIfChanged();
    EXPECT_EQ(console.Errors("could not be saved"), 1);
    EXPECT_EQ(prefs.GetInt("Audio", 1), 0);
    prefs.SetInt("Audio", 1);
    prefs.SaveIfChanged();
    EXPECT_EQ(console.Errors("could not be saved"), 2);
}

// Kills a process that keeps saving large values, at varying moments, and checks that the file then
// holds one complete save: never a mix of two, never a damaged one.
TEST_F(PlayerPrefsTest, KillDuringSavesLeavesOneCompleteSave) {
    constexpr std::size_t kSize = 2 * 1024 * 1024;
    const auto valueOf = [](int generation) {
        return std::string(kSize, static_cast<char>('a' + generation % 26));
    };
    {
        PlayerPrefs prefs(File());
        prefs.SetString("big", valueOf(0));
        prefs.SetInt("generation", 0);
        ASSERT_TRUE(prefs.Save());
    }
    for (int round = 0; round < 5; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PlayerPrefs prefs(File());
            for (int generation = prefs.GetInt("generation") + 1;; ++generation) {
                prefs.SetString("big", valueOf(generation));
                prefs.SetInt("generation", generation);
                prefs.Save();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(15 + 10 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        ConsoleCapture console;
        PlayerPrefs prefs(File());
        const int generation = prefs.GetInt("generation", -1);
        ASSERT_GE(generation, 0);
        EXPECT_EQ(prefs.GetString("big"), valueOf(generation)) << "round " << round;
        EXPECT_EQ(console.Errors(), 0);
    }
}

} // namespace
