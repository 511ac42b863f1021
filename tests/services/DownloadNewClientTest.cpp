// The client update against a loopback HTTP server with range support: the removal of old packages,
// the consent box, resuming (206, 200 over a partial file, 416 for a whole one), a body cut short or
// stalled, URL rotation, Cancel, refused version texts, a reply that proves nothing never installed,
// the installer call with its box, and the size and speed texts.

#include "services/DownloadNewClient.h"

#include "MessageBoxRecorder.h"
#include "engine/TestHost.h"
#include "foundation/CSThreadCoroutine.h"
#include "foundation/CoroutineDriverMono.h"
#include "foundation/GameConfig.h"
#include "foundation/HostStepping.h"
#include "foundation/HttpTestServer.h"
#include "foundation/LogCapture.h"
#include "foundation/ScriptLocalization.h"
#include "platform/android/FakeBridge.h"
#include "services/GameVersion.h"
#include "services/JavaBridge.h"
#include "services/Login.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using platform::FakeBridge;
using platform::PluginClass;
using Form = MessageBoxRecorder::Form;

constexpr std::size_t kPackageBytes = 1572864; // 1.5 MiB
// A third of the package: with this much on disk, 1572864 - 524288 = 1048576 bytes remain, which
// the boxes show as 1.0MB.
constexpr std::size_t kHalfMiB = 524288;

// How the server answers one request for a package path.
enum class Serve {
    Ranges,       // 206 for a range within the file, 416 beyond its end, 200 without a range
    IgnoreRanges, // always 200 with the whole file
    NoLength,     // 200 with the whole file, chunked: no length announced
    ShortBody,    // announces the whole file, sends half a MiB and drops the connection
    StallInBody,  // announces the whole file, sends half a MiB and goes silent
    Silent,       // never answers
    Missing,      // 404
};

// The letters a to w repeat every 23 bytes. Half a MiB is not a multiple of 23 (524288 leaves 3),
// so the rest of the file starts with 'd' and not 'a'. A body appended at the wrong place, or a
// whole file appended to a partial one, therefore differs from the original when compared.
std::string Package() {
    std::string bytes(kPackageBytes, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>('a' + i % 23);
    }
    return bytes;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// so a missing package fails the comparison with the served one.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before the next line of the test runs.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Term(std::string_view key) {
    return ScriptLocalization::Get(key);
}

// Runs the update flow on a test engine against a local server whose answers are planned per path.
// The server's handlers run on its own threads: they share plans and ranges with the test under
// the mutex, and read remote without it because it never changes. Status texts, boxes and
// installer calls are recorded for the tests to inspect.
class DownloadNewClientTest : public ::testing::Test {
protected:
    struct Status {
        std::string text;
        bool red;
        bool downloading; // Login::正在下载新版本 when it was shown
    };

    DownloadNewClientTest() {
        CoroutineDriverMono::Init();
        previousBridge = JavaBridge::Install(bridge);
        // Version, configuration, flag and callback are static and outlive a test, so each test
        // starts by setting them to known values. The installed version is 1.0.0 throughout.
        GameVersion::sVersion = "1.0.0";
        GameConfig::serverConfig().Clear();
        Login::正在下载新版本 = false;
        Login::登录状态回调([this](const std::string& text, const engine::Color& color) {
            // The flag is copied at the moment of the call, since by the time a test looks at the
            // list the download may long be over.
            statuses.push_back({text, color == engine::Color::Red(), Login::正在下载新版本});
        });
        for (const char* path : {"/a", "/b"}) {
            http.server().Get(path, [this, path](const httplib::Request& request, httplib::Response& res) {
                Answer(path, request, res);
            });
        }
    }
    ~DownloadNewClientTest() override {
        // The coroutines go first, because they could still report a status or read the
        // configuration. The callback holds this fixture's address and must be removed before the
        // fixture is gone.
        CSThreadCoroutine::StopAllCoroutines();
        Login::登录状态回调(nullptr);
        GameConfig::serverConfig().Clear();
        JavaBridge::Install(previousBridge);
    }

    // The answers of one path, in turn; the last one stays.
    void ServeAs(const std::string& path, std::vector<Serve> answers) {
        std::lock_guard lock(mutex);
        // Replaces what was left of an earlier plan, so a test that loops over cases starts each
        // one with fresh answers.
        plans[path] = std::deque<Serve>(answers.begin(), answers.end());
    }
    std::vector<std::string> Ranges() {
        std::lock_guard lock(mutex);
        return ranges;
    }

    // Notes the request's Range header (empty when there is none), takes the path's next planned
    // answer and sends it. With the plan {ShortBody, Ranges}, the first request is cut and all
    // later ones are served properly. A path without a plan answers 404.
    void Answer(const std::string& path, const httplib::Request& request, httplib::Response& res) {
        Serve serve = Serve::Missing;
        {
            // The lock covers only the shared records and is released before answering. A stalled
            // answer that kept it would block the test in ServeAs or Ranges, and the other
            // requests with it.
            std::lock_guard lock(mutex);
            ranges.push_back(request.get_header_value("Range"));
            auto& plan = plans[path];
            if (!plan.empty()) {
                serve = plan.front();
                // The last answer is never removed, so a plan of one entry holds for any number of
                // requests.
                if (plan.size() > 1) {
                    plan.pop_front();
                }
            }
        }
        const std::string& file = remote;
        const long start = HttpTestServer::RangeStart(request);
        switch (serve) {
        case Serve::Ranges:
            HttpTestServer::AnswerRange(res, file, start);
            return;
        case Serve::IgnoreRanges:
            res.set_content(file, "application/octet-stream");
            return;
        case Serve::NoLength:
            HttpTestServer::AnswerWithoutLength(res, file, 65536);
            return;
        case Serve::ShortBody:
        case Serve::StallInBody:
            // Both cases send the same half MiB; the last argument decides whether the connection
            // then goes silent or is dropped.
            http.AnswerCutBody(res, file, kHalfMiB, serve == Serve::StallInBody);
            return;
        case Serve::Silent:
            http.Stall();
            return;
        case Serve::Missing:
            res.status = 404;
            return;
        }
    }

    void Configure(const std::string& version, const std::vector<std::string>& paths) {
        std::string urls;
        for (const auto& p : paths) {
            // Each URL is followed by a semicolon, the last one too, so the list ends in an empty
            // entry that must not count as a URL.
            urls += http.Url(p) + ";";
        }
        GameConfig::serverConfig().Add("Version", version);
        GameConfig::serverConfig().Add("ClientUrls", urls);
    }

    std::shared_ptr<CSCoroutineInternal::Proxy> Start() {
        // The flow is not tied to an object of the test, and after an install it goes on waiting.
        // Tests that start it several times stop it by hand; the destructor ends whatever is left.
        return CSThreadCoroutine::StartCoroutine(Login::DownloadNewClient(),
                                                 CSThreadCoroutine::neverDestroy());
    }
    // Frames that follow the wall clock, for waits on real transfers.
    template <typename Done>
    bool Until(Done&& done) {
        return StepInRealTime(host, std::forward<Done>(done));
    }
    // Frames of 10 ms engine time each after 1 ms of real time: engine seconds pass quickly, for the
    // time-outs.
    template <typename Done>
    bool FastUntil(Done&& done) {
        return StepUntil(host, std::forward<Done>(done), FramePace{0.01f});
    }
    // Engine seconds in frames of 0.1 s, for waits that only have to be long.
    void RunFor(float seconds) {
        const float end = Now() + seconds;
        StepUntil(
            host, [&] { return Now() >= end; }, FramePace{0.1f});
    }
    float Now() { return host.GetEngine().GetTime().GetUnscaledTime(); }

    std::filesystem::path Patches() const { return host.GetDataDirectory() / "Patches"; }
    std::vector<FakeBridge::Call> Installs() const {
        return bridge->CallsOf(PluginClass::Util, "InstallNewVersion");
    }
    // The installer receives a Java File object, not a string, and the path is that object's first
    // constructor argument. An argument of another type makes std::get throw, which fails the
    // test.
    static std::string InstalledPath(const FakeBridge::Call& call) {
        const auto& file = std::get<std::shared_ptr<const platform::JavaObject>>(call.arguments.at(0));
        EXPECT_EQ(file->className, PluginClass::File);
        return std::get<std::string>(file->constructorArguments.at(0));
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& s : statuses) {
            texts.push_back(s.text);
        }
        return texts;
    }
    bool Shown(const std::string& text) const {
        for (const auto& s : statuses) {
            if (s.text == text) {
                return true;
            }
        }
        return false;
    }

    LogCapture log;
    engine::TestHost host;
    MessageBoxRecorder boxes;
    // Messages posted by the plugin are dropped: the update is judged by the calls made to the
    // bridge alone.
    std::shared_ptr<FakeBridge> bridge =
        std::make_shared<FakeBridge>([](std::string, std::string, std::string) {});
    std::shared_ptr<platform::NativeBridge> previousBridge;
    std::vector<Status> statuses;
    const std::string remote = Package();
    std::mutex mutex;
    std::map<std::string, std::deque<Serve>> plans;
    std::vector<std::string> ranges;
    // Last: the server stops (and its handlers end) before the state they use goes.
    HttpTestServer http;
};

TEST(DownloadNewClientTexts, SizesAndSpeedsReadAsTheStatusShowsThem) {
    struct Case {
        int kib;
        const char* text;
    };
    // Below 512 KiB the number stays in KB; from there on it is divided by 1024 and shown with one
    // decimal. So 512 gives 0.5MB, and 1023 / 1024 = 0.999 rounds up to 1.0MB.
    for (const Case c : {Case{0, "0KB"}, Case{511, "511KB"}, Case{512, "0.5MB"}, Case{1536, "1.5MB"},
                         Case{1023, "1.0MB"}, Case{10240, "10.0MB"}}) {
        EXPECT_EQ(DownloadNewClient::SpeedText(c.kib), c.text) << c.kib;
    }
    EXPECT_EQ(DownloadNewClient::MiBText(0), "0.0");
    EXPECT_EQ(DownloadNewClient::MiBText(1572864), "1.5");
    EXPECT_EQ(DownloadNewClient::MiBText(786432), "0.8") << "0.75 rounds away from zero";
    // 5 << 30 bytes are 5 GiB, or 5 * 1024 = 5120 MiB.
    EXPECT_EQ(DownloadNewClient::MiBText(std::int64_t{5} << 30), "5120.0") << "sizes beyond 32 bits";
}

TEST(DownloadNewClientTexts, OnlyPlainFileNameVersionsAreAccepted) {
    for (const char* good : {"1.2.3", "v1_2-3", "2024.01.rc-1", "A"}) {
        EXPECT_TRUE(DownloadNewClient::IsSafeVersionText(good)) << good;
    }
    // The version becomes a file name under Patches, so separators, two dots in a row, spaces,
    // line ends, colons, percent signs and letters outside ASCII are all refused. Single dots,
    // hyphens and underscores stay allowed.
    for (const char* bad : {"", "..", "1..2", "../1.2.3", "1.2/3", "1.2\\3", "/abs", "1.2.3 ", "1.2.3\n",
                            "版本1", "a:b", "1.2.3%2f"}) {
        EXPECT_FALSE(DownloadNewClient::IsSafeVersionText(bad)) << bad;
    }
}

TEST_F(DownloadNewClientTest, EqualVersionsRemoveThePatchesFolderWithoutTheNetwork) {
    // A package left from an earlier update gives the flow something to remove; without it the
    // folder's absence would show nothing.
    WriteFile(Patches() / "0.9.0.apk", "old");
    Configure("1.0.0", {"/a"});
    auto update = Start();
    EXPECT_TRUE(update->isFinished()) << "nothing to wait for";
    EXPECT_FALSE(std::filesystem::exists(Patches()));
    EXPECT_EQ(http.Requests("/a"), 0);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(statuses.empty());
}

TEST_F(DownloadNewClientTest, ANewVersionIsAskedForDownloadedIntoPatchesAndInstalled) {
    bridge->Script(PluginClass::Util, "InstallNewVersion", FakeBridge::Reply::Value(true));
    Configure("1.2.3", {"/a"});
    ServeAs("/a", {Serve::Ranges});
    auto update = Start();
    // The size in the box comes from the length the server announces, so the request goes out
    // before the player is asked: 1572864 / 1048576 = 1.5.
    ASSERT_TRUE(Until([&] { return !boxes.boxes.empty(); }));
    EXPECT_EQ(Texts(), std::vector<std::string>{Term("登录/Android正在检查新版本")});
    const auto& box = boxes.boxes[0];
    EXPECT_EQ(box.form, Form::OkCancel);
    EXPECT_EQ(box.title, Term("登录/Android新版本发布"));
    EXPECT_EQ(box.message, "发现新版本1.2.3，需要下载1.5MB，是否现在下载？");
    EXPECT_FLOAT_EQ(box.fadeTime, 0.1f);
    EXPECT_FALSE(Login::正在下载新版本) << "nothing is downloaded before the player agrees";

    // The first button agrees to the download; the second one cancels.
    boxes.PressFirst();
    ASSERT_TRUE(Until([&] { return !Installs().empty(); }));
    const std::filesystem::path package = Patches() / "1.2.3.apk";
    EXPECT_EQ(InstalledPath(Installs()[0]), package.string());
    EXPECT_EQ(ReadFile(package), remote);
    EXPECT_EQ(log.Count(Util::LogLevel::日志, "InstallNewVersion result:True"), 1);
    EXPECT_EQ(log.Count(Util::LogLevel::日志, "下载补丁包 " + http.Url("/a")), 1);
    EXPECT_FALSE(Login::正在下载新版本);

    // The progress while the body came: on disk of the whole, and the speed.
    ASSERT_GE(statuses.size(), 2u);
    EXPECT_TRUE(statuses[1].text.starts_with("正在下载新版本 ")) << statuses[1].text;
    // The speed needs a full second of received bytes before it has a value, so the first progress
    // text shows zero.
    EXPECT_TRUE(statuses[1].text.ends_with("MB/1.5MB  0KB/s")) << "no speed in the first second";
    EXPECT_TRUE(statuses[1].downloading);

    // A second later the box says where the package is; the flow then waits for the installer.
    const float installed = Now();
    ASSERT_TRUE(FastUntil([&] { return boxes.boxes.size() == 2; }));
    EXPECT_NEAR(Now() - installed, 1.0f, 0.1f);
    EXPECT_EQ(boxes.boxes[1].form, Form::Message);
    EXPECT_EQ(boxes.boxes[1].title, "");
    EXPECT_EQ(boxes.boxes[1].message, "无法自动安装新版本，请手动安装：" + package.string());
    // Half a minute of engine time shows that the flow neither ends by itself nor puts up further
    // boxes while it waits for the installer.
    RunFor(30.0f);
    EXPECT_FALSE(update->isFinished());
    EXPECT_EQ(boxes.boxes.size(), 2u);
}

TEST_F(DownloadNewClientTest, APartialOrWholePackageOnDiskIsResumedOrInstalledAtOnce) {
    struct Case {
        const char* name;
        Serve serve;
        std::size_t onDisk;
        const char* range;   // the request's Range header
        const char* toFetch; // MiB in the consent box; null: no box
    };
    // Half a MiB on disk leaves 1.0 to fetch when the server honours the range, but the full 1.5
    // when it sends everything again. In the last case the range starts at 1572864, exactly the
    // file's size, so the server has nothing left to send and the package counts as whole.
    const Case cases[] = {
        {"206 resumes from the bytes on disk", Serve::Ranges, kHalfMiB, "bytes=524288-", "1.0"},
        {"200 ignoring the range writes the file over", Serve::IgnoreRanges, kHalfMiB, "bytes=524288-",
         "1.5"},
        {"416 for a whole file needs no consent", Serve::Ranges, kPackageBytes, "bytes=1572864-", nullptr},
    };
    const std::filesystem::path package = Patches() / "1.2.3.apk";
    Configure("1.2.3", {"/a"});
    bridge->ScriptDefault(PluginClass::Util, "InstallNewVersion", FakeBridge::Reply::Value(true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(Patches());
        WriteFile(package, remote.substr(0, c.onDisk));
        // Boxes and calls of the case before would satisfy the waits below at once, so both
        // records are emptied.
        boxes.boxes.clear();
        bridge->ClearCalls();
        ServeAs("/a", {c.serve});
        auto update = Start();
        if (c.toFetch != nullptr) {
            ASSERT_TRUE(Until([&] { return !boxes.boxes.empty(); }));
            EXPECT_EQ(boxes.boxes[0].message,
                      std::string("发现新版本1.2.3，需要下载") + c.toFetch + "MB，是否现在下载？");
            boxes.PressFirst();
        }
        ASSERT_TRUE(Until([&] { return !Installs().empty(); }));
        // The box that names the package's place comes only a second after the installer call, so
        // at this point only a consent box can have been counted.
        EXPECT_EQ(boxes.boxes.size(), c.toFetch != nullptr ? 1u : 0u);
        EXPECT_EQ(Ranges().back(), c.range);
        EXPECT_EQ(ReadFile(package), remote);
        // After the installer call the flow keeps waiting. Left running, it would add its box to
        // the next case's record.
        CSThreadCoroutine::StopCoroutine(update);
    }
}

TEST_F(DownloadNewClientTest, AnInterruptedDownloadAsksAgainWithTheRemainingMiBAndResumes) {
    bridge->ScriptDefault(PluginClass::Util, "InstallNewVersion", FakeBridge::Reply::Value(true));
    Configure("1.2.3", {"/a", "/b"});
    const std::filesystem::path package = Patches() / "1.2.3.apk";
    for (const Serve cut : {Serve::ShortBody, Serve::StallInBody}) {
        SCOPED_TRACE(cut == Serve::ShortBody ? "cut short" : "stalled");
        std::filesystem::remove_all(Patches());
        boxes.boxes.clear();
        statuses.clear();
        bridge->ClearCalls();
        // The check and the download share one request, so the cut answer serves both: its
        // announced length fills the first box and its body breaks off after consent. The second
        // answer is for the resumed request.
        ServeAs("/a", {cut, Serve::Ranges});
        auto update = Start();
        ASSERT_TRUE(Until([&] { return !boxes.boxes.empty(); }));
        boxes.PressFirst();
        // Half the package arrives in real time; the stall then lasts 5 s of engine time.
        ASSERT_TRUE(Until([&] {
            // This wait follows the wall clock on purpose. In fast frames the 5 s of engine time
            // without data could run out while the first half was still on its way.
            return std::filesystem::exists(package) && std::filesystem::file_size(package) == kHalfMiB;
        }));
        ASSERT_TRUE(FastUntil([&] { return boxes.boxes.size() == 2; }));
        EXPECT_EQ(boxes.boxes[1].form, Form::OkCancel);
        EXPECT_EQ(boxes.boxes[1].title, "");
        // The amount is worked out anew from the file on disk: 1.5 MiB less the 0.5 already there.
        EXPECT_EQ(boxes.boxes[1].message, "下载已中断，还需下载1.0MB，是否继续？");
        EXPECT_EQ(statuses.back().text, Term("登录/Android下载中断检查"));
        // The flag must drop while the box is open, as nothing is being downloaded until the
        // player agrees again.
        EXPECT_FALSE(Login::正在下载新版本);
        EXPECT_TRUE(Installs().empty());

        boxes.PressFirst();
        ASSERT_TRUE(Until([&] { return !Installs().empty(); }));
        EXPECT_EQ(Ranges().back(), "bytes=524288-") << "the same URL, from the bytes on disk";
        EXPECT_EQ(http.Requests("/b"), 0);
        EXPECT_EQ(ReadFile(package), remote);
        CSThreadCoroutine::StopCoroutine(update);
    }
}

TEST_F(DownloadNewClientTest, AnUnansweredUrlGivesWayToTheNextOneSecondLaterAndTheFirstComesBack) {
    Configure("1.2.3", {"/a", "/b"});
    ServeAs("/a", {Serve::Silent});
    ServeAs("/b", {Serve::Missing});
    std::vector<std::pair<std::string, float>> attempts; // URL and engine time of each request
    auto update = Start();
    // Runs once per frame and reads all events again. seen counts the download lines and skips
    // those already held: with one attempt recorded, the first match brings it to 1 and is passed
    // over, the second to 2 and is added with the current time. Each time is thus exact to about
    // one frame.
    const auto record = [&] {
        const auto events = log.events();
        std::size_t seen = 0;
        for (const auto& e : events) {
            if (e.text.starts_with("下载补丁包 ") && ++seen > attempts.size()) {
                attempts.emplace_back(e.text.substr(std::string("下载补丁包 ").size()), Now());
            }
        }
        return attempts.size() >= 3;
    };
    const float start = Now();
    // The first request is logged inside Start, before any frame, so it is recorded here at the
    // starting time.
    record();
    ASSERT_TRUE(FastUntil(record));
    EXPECT_EQ(attempts[0].first, http.Url("/a"));
    EXPECT_EQ(attempts[1].first, http.Url("/b"));
    EXPECT_EQ(attempts[2].first, http.Url("/a")) << "after the last URL, the first";
    EXPECT_NEAR(attempts[1].second - start, 6.0f, 0.2f) << "5 s without a reply, then 1 s";
    EXPECT_NEAR(attempts[2].second - attempts[1].second, 1.0f, 0.2f) << "a refusal waits 1 s too";
    // Each of the three attempts shows the checking text once. The text for an interrupted
    // download must not appear, since no body had begun.
    EXPECT_EQ(Texts(), std::vector<std::string>(3, Term("登录/Android正在检查新版本")))
        << "no download was interrupted";
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(update->isFinished());
}

TEST_F(DownloadNewClientTest, CancelEndsWithAnEmptyStatusAndInstallsNothing) {
    Configure("1.2.3", {"/a"});
    ServeAs("/a", {Serve::Ranges});
    auto update = Start();
    ASSERT_TRUE(Until([&] { return !boxes.boxes.empty(); }));
    boxes.PressSecond();
    ASSERT_TRUE(Until([&] { return update->isFinished(); }));
    // The empty text replaces the checking message, which would otherwise stay on the screen after
    // the flow has ended.
    EXPECT_EQ(statuses.back().text, "");
    EXPECT_FALSE(statuses.back().red);
    EXPECT_TRUE(Installs().empty());
    EXPECT_FALSE(Login::正在下载新版本);
    // The reply was open while the box waited, yet no package file may be created before consent.
    EXPECT_FALSE(std::filesystem::exists(Patches() / "1.2.3.apk")) << "no body was fetched";
}

TEST_F(DownloadNewClientTest, AReplyThatOnlyEndedIsNeverInstalled) {
    bridge->ScriptDefault(PluginClass::Util, "InstallNewVersion", FakeBridge::Reply::Value(true));
    Configure("1.2.3", {"/a"});
    // A chunked reply announces no length, so its end cannot be told from a full package by size.
    // The same answer stays for every later request.
    ServeAs("/a", {Serve::NoLength});
    auto update = Start();
    ASSERT_TRUE(Until([&] { return !boxes.boxes.empty(); }));
    boxes.PressFirst();
    // The body came in full, but nothing said how long it was: the update asks again.
    ASSERT_TRUE(Until([&] { return boxes.boxes.size() == 2; }));
    EXPECT_EQ(boxes.boxes[1].title, "");
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "without proof"), 1);
    // Agreeing again meets the same kind of reply and must lead to a third box, not to an install
    // on the second try.
    boxes.PressFirst();
    ASSERT_TRUE(Until([&] { return boxes.boxes.size() == 3; }));
    boxes.PressSecond();
    ASSERT_TRUE(Until([&] { return update->isFinished(); }));
    EXPECT_TRUE(Installs().empty());
    // The File object is built just before the installer call, so its absence shows that the flow
    // never got as far as preparing one.
    EXPECT_TRUE(bridge->CallsOf(PluginClass::File, FakeBridge::kConstructor).empty());
}

TEST_F(DownloadNewClientTest, ARefusedVersionTextTouchesNoFileAndNoNetwork) {
    for (const char* version : {"../../escape", "1.2/3", "1.2\r\n[00:00] forged line"}) {
        SCOPED_TRACE(version);
        statuses.clear();
        // Emptied in each round, so the count below is for this version alone and the check after
        // the loop sees only the lines of the last one.
        log.Clear();
        Configure(version, {"/a"});
        auto update = Start();
        EXPECT_TRUE(update->isFinished());
        ASSERT_EQ(statuses.size(), 1u);
        EXPECT_EQ(statuses[0].text, Term("登录/Android新版本号无效"));
        EXPECT_NE(statuses[0].text, "登录/Android新版本号无效") << "the term has a text";
        EXPECT_TRUE(statuses[0].red);
        EXPECT_EQ(log.Count(Util::LogLevel::错误, "cannot name a package file"), 1);
    }
    // The carriage return and the line feed each turn into a question mark, which keeps the
    // version on the line that reports it.
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "\"1.2??[00:00] forged line\""), 1)
        << "the server's text cannot start a log line of its own";
    EXPECT_EQ(http.Requests("/a"), 0);
    EXPECT_FALSE(std::filesystem::exists(Patches()));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(DownloadNewClientTest, AnEmptyOrMissingVersionSaysThatThereIsNone) {
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing" : "empty");
        statuses.clear();
        log.Clear();
        GameConfig::serverConfig().Clear();
        Configure("", {"/a"});
        // An empty "Version" and an absent one are different states of the configuration. For the
        // second, everything is cleared again and only the URL is put back.
        if (missing) {
            GameConfig::serverConfig().Clear();
            GameConfig::serverConfig().Add("ClientUrls", http.Url("/a"));
        }
        auto update = Start();
        EXPECT_TRUE(update->isFinished());
        ASSERT_EQ(statuses.size(), 1u);
        EXPECT_EQ(statuses[0].text, Term("登录/Android没有新版本号"));
        EXPECT_NE(statuses[0].text, "登录/Android没有新版本号") << "the term has a text";
        EXPECT_TRUE(statuses[0].red);
        EXPECT_EQ(log.Count(Util::LogLevel::错误, "names no \"Version\""), 1);
    }
    EXPECT_EQ(http.Requests("/a"), 0);
    EXPECT_FALSE(std::filesystem::exists(Patches()));
}

TEST_F(DownloadNewClientTest, NoPackageUrlsEndTheStepWithAnError) {
    GameConfig::serverConfig().Add("Version", "1.2.3");
    // Splitting this text gives nothing but empty entries, which must count as no URL at all.
    GameConfig::serverConfig().Add("ClientUrls", ";;");
    auto update = Start();
    EXPECT_TRUE(update->isFinished());
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "ClientUrls"), 1);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(DownloadNewClientTest, AFailedOrDesktopInstallerIsLoggedAndTheBoxStillComes) {
    struct Case {
        const char* name;
        bool desktop;
        Util::LogLevel level;
        const char* logged;
    };
    // The first case scripts no answer for the installer call, which makes it fail on the fake
    // bridge. The desktop case has to stay last, because the bridge it removes is not put back
    // before the fixture's destructor.
    const Case cases[] = {
        {"the plugin call fails", false, Util::LogLevel::异常, "InstallNewVersion"},
        {"the desktop has no installer", true, Util::LogLevel::日志, "InstallNewVersion result:False"},
    };
    const std::filesystem::path package = Patches() / "1.2.3.apk";
    Configure("1.2.3", {"/a"});
    ServeAs("/a", {Serve::Ranges});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(package, remote); // whole: installed without a box
        boxes.boxes.clear();
        if (c.desktop) {
            JavaBridge::Install(nullptr);
        }
        log.Clear();
        auto update = Start();
        // Fast frames cover the second of engine time between the installer call and its box.
        ASSERT_TRUE(FastUntil([&] { return !boxes.boxes.empty(); }));
        EXPECT_EQ(log.Count(c.level, c.logged), 1);
        EXPECT_EQ(boxes.boxes[0].form, Form::Message);
        if (c.desktop) {
            EXPECT_EQ(log.Count(Util::LogLevel::日志, "left unopened at " + package.string()), 1);
        }
        // A failed install must not cost the player the package, as the box asks for it to be
        // installed by hand from this very path.
        EXPECT_EQ(ReadFile(package), remote) << "the package is left as it is";
        CSThreadCoroutine::StopCoroutine(update);
    }
}

} // namespace
