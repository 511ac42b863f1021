/*
 * Checks Util's logging from both of its ends: the event raised to listeners and the timestamped
 * line written to the console. A test first sets up a LogCapture, since what is logged before that
 * would not be recorded, then logs and compares the recorded events and lines. Events carry the
 * bare message, while a line wraps it in a time stamp and a line ending, which TextOfLine takes
 * off before the comparison. The last tests add listeners of their own to pin down the order of
 * event and line and what happens when a listener throws.
 */
#include "LogCapture.h"
#include "foundation/Util.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <string>

using Level = Util::LogLevel;
using Entry = Util::ConsoleEntry;

namespace {

// The message part is [\s\S]* and not .* because a message may hold newlines, as a stack trace
// does, and a dot does not match those.
const std::regex kLine(R"(^\[\d{2}/\d{2}/\d{4} \d{2}:\d{2}:\d{2}\] ([\s\S]*)\r\n$)");

// A line with the wrong frame comes back as a marker text that holds the whole line, so the
// caller's comparison fails and prints it. An empty message gives "", which stays distinct from
// that marker.
std::string TextOfLine(const std::string& line) {
    std::smatch match;
    return std::regex_match(line, match, kLine) ? match[1].str() : "<malformed: " + line + ">";
}

} // namespace

TEST(UtilLog, LogErrorRaisesTheTextWithTheCallersStackAndWritesAnErrorLine) {
    LogCapture capture;
    Util::LogError("x");

    const auto events = capture.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].level, Level::错误);
    const std::string& text = events[0].text;
    // A backward search from position 0 can match only at index 0, so this tests for a prefix. It
    // must hold before going on, because the next step skips exactly these two characters.
    ASSERT_EQ(text.rfind("x\n", 0), 0u) << text;
    // The innermost frame is the caller, not LogError itself.
    const std::string firstFrame = text.substr(2, text.find('\n', 2) - 2);
    // GoogleTest builds a class name from the suite and test names, joined by an underscore, so
    // the caller's frame contains this prefix.
    EXPECT_NE(firstFrame.find("UtilLog_LogErrorRaises"), std::string::npos) << text;
    EXPECT_EQ(firstFrame.find("Util::LogError"), std::string::npos) << text;

    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].entry, Entry::Error);
    EXPECT_EQ(TextOfLine(lines[0].text), text);
}

TEST(UtilLog, EachLevelRaisesTheEventAndWritesItsKindOfEntry) {
    struct Case {
        int level;
        bool written;
        Entry entry;
    };
    // Levels 4 and -1 still raise their event but write no line, so their entry is a filler that
    // is not compared. Levels 2 and 3 share the Error entry.
    const Case cases[] = {
        {0, true, Entry::Information},
        {1, true, Entry::Warning},
        {2, true, Entry::Error},
        {3, true, Entry::Error},
        {4, false, {}},
        {-1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // A fresh capture in each round keeps the expected counts at one event and at most one
        // line.
        LogCapture capture;
        Util::Log("m", static_cast<Level>(c.level));
        const auto events = capture.events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(static_cast<int>(events[0].level), c.level);
        EXPECT_EQ(events[0].text, "m");
        const auto lines = capture.lines();
        ASSERT_EQ(lines.size(), c.written ? 1u : 0u);
        if (c.written) {
            EXPECT_EQ(lines[0].entry, c.entry);
            EXPECT_EQ(TextOfLine(lines[0].text), "m");
        }
    }
}

TEST(UtilLog, WrappersLogAtTheirLevel) {
    LogCapture capture;
    Util::Log("plain");
    Util::LogWarning("careful");
    const auto events = capture.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].level, Level::日志);
    EXPECT_EQ(events[1].level, Level::警告);
    EXPECT_EQ(events[1].text, "careful");
}

TEST(UtilLog, MessageWithPlaceholdersAndEmptyMessageAreWrittenAsTheyStand) {
    LogCapture capture;
    Util::Log("{0} of {1}: 100%s {}");
    Util::Log("");
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(TextOfLine(lines[0].text), "{0} of {1}: 100%s {}");
    EXPECT_EQ(TextOfLine(lines[1].text), "");
}

TEST(UtilLog, MessagesAroundAndBeyondOneKibibyteAreWrittenWhole) {
    // Lines up to about 1 KiB are built on the stack, longer ones on the heap: both must carry the
    // whole message, in order, framed as every other line.
    for (const std::size_t length : {999u, 1000u, 1001u, 1024u, 5000u}) {
        SCOPED_TRACE(length);
        std::string message(length, ' ');
        // The letters repeat with a period of 26, so a lost or swapped stretch shows up in the
        // comparison unless it shifts the text by a multiple of 26.
        for (std::size_t i = 0; i < length; ++i) {
            message[i] = static_cast<char>('a' + i % 26);
        }
        message.back() = '!';
        LogCapture capture;
        Util::Log(message);
        const auto events = capture.events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].text, message);
        const auto lines = capture.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(TextOfLine(lines[0].text), message);
    }
}

TEST(UtilLog, EventIsRaisedBeforeTheLineIsWritten) {
    LogCapture capture;
    // 99 is a count the test cannot produce, so a listener that is never called fails the check
    // for 0 as well.
    std::size_t linesSeenByListener = 99;
    auto token = Util::logMessageReceived().Add(
        [&](Level, std::string_view) { linesSeenByListener = capture.lines().size(); });
    Util::Log("first");
    // The listener refers to locals of this test, so it has to be removed before they go out of
    // scope.
    Util::logMessageReceived().Remove(token);
    EXPECT_EQ(linesSeenByListener, 0u);
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(UtilLog, LogExceptionWritesTypeMessageAndNestedExceptions) {
    LogCapture capture;
    try {
        try {
            throw std::out_of_range("index 7");
        } catch (...) {
            // Called inside the handler, this attaches the out_of_range being handled to the new
            // runtime_error.
            std::throw_with_nested(std::runtime_error("loading table"));
        }
    } catch (const std::exception& e) {
        Util::LogException(e);
    }
    // A thrown int has no what() text, so its type name is all that gets logged.
    Util::LogException(std::make_exception_ptr(42));

    const auto events = capture.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].level, Level::异常);
    EXPECT_NE(events[0].text.find("runtime_error"), std::string::npos) << events[0].text;
    EXPECT_NE(events[0].text.find("loading table\n ---> std::out_of_range: index 7"), std::string::npos)
        << events[0].text;
    EXPECT_EQ(events[1].text, "int");
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].entry, Entry::Error);
}

TEST(UtilLog, FailingListenerIsReportedOnceNestedAndBothLinesAreWritten) {
    LogCapture capture;
    // Throwing for this one level lets the report, which arrives at another level, pass through
    // without a second failure.
    auto token = Util::logMessageReceived().Add([](Level level, std::string_view) {
        if (level == Level::日志) {
            throw std::runtime_error("reporter broke");
        }
    });
    Util::Log("hello");
    Util::logMessageReceived().Remove(token);

    const auto events = capture.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].text, "hello");
    EXPECT_EQ(events[1].level, Level::异常);
    EXPECT_NE(events[1].text.find("reporter broke"), std::string::npos);
    // The nested line reporting the failure is written first.
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].text.find("reporter broke"), std::string::npos);
    EXPECT_EQ(TextOfLine(lines[1].text), "hello");
}

TEST(UtilLog, ListenerThatFailsOnEveryLineDoesNotRecurseWithoutEnd) {
    LogCapture capture;
    int calls = 0;
    // This listener also fails on the report of its own failure, so reports would follow one
    // another forever if the chain were not cut.
    auto token = Util::logMessageReceived().Add([&](Level, std::string_view) {
        ++calls;
        throw std::runtime_error("always");
    });
    Util::Log("hello");
    Util::logMessageReceived().Remove(token);

    // The message, the report of its failure (still raised), and the report of that failure
    // (written only).
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(capture.events().size(), 2u);
    EXPECT_EQ(capture.lines().size(), 3u);
}
