#include "foundation/DiagnosticText.h"
#include "foundation/Util.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

namespace {

// How deep a log-message dispatch may nest on one thread: the line that reports a failing listener
// is still raised (the reporter wants it), a failure while handling that one is not.
constexpr int kMaxNestedDispatches = 1;
thread_local int tDispatchDepth = 0;

void WriteToStandardStreams(Util::ConsoleEntry entry, std::string_view line) {
    std::FILE* stream = entry == Util::ConsoleEntry::Information ? stdout : stderr;
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}

std::atomic<Util::ConsoleWriter> sConsoleWriter{&WriteToStandardStreams};

// The local date and time in the general form "MM/dd/yyyy HH:mm:ss", held without the heap.
struct TimeText {
    std::array<char, 32> chars{};
    std::size_t length = 0;

    std::string_view view() const { return {chars.data(), length}; }
};

TimeText LocalTimeText() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    TimeText text;
    text.length = std::strftime(text.chars.data(), text.chars.size(), "%m/%d/%Y %H:%M:%S", &local);
    return text;
}

// Room on the stack for a console line; a longer one goes to the heap.
constexpr std::size_t kStackLineChars = 1024;

// Writes "[" time "] " message "\r\n" to the console writer.
void WriteConsoleLine(Util::ConsoleEntry entry, std::string_view message) {
    const TimeText time = LocalTimeText();
    const std::string_view parts[] = {"[", time.view(), "] ", message, "\r\n"};
    std::size_t length = 0;
    for (const std::string_view part : parts) {
        length += part.size();
    }
    std::array<char, kStackLineChars> stackLine;
    std::string heapLine;
    char* out = stackLine.data();
    if (length > stackLine.size()) {
        heapLine.resize(length);
        out = heapLine.data();
    }
    char* end = out;
    for (const std::string_view part : parts) {
        end = std::copy(part.begin(), part.end(), end);
    }
    sConsoleWriter.load(std::memory_order_acquire)(entry, std::string_view(out, length));
}

void RaiseLogMessage(Util::LogLevel l, std::string_view message) {
    if (tDispatchDepth > kMaxNestedDispatches) {
        return;
    }
    ++tDispatchDepth;
    struct Leave {
        ~Leave() { --tDispatchDepth; }
    } leave;
    Util::logMessageReceived().Fire(l, message);
}

} // namespace

Util::LogMessageEvent& Util::logMessageReceived() {
    // Never destroyed: objects destroyed at exit may still log.
    static LogMessageEvent* const event = new LogMessageEvent();
    return *event;
}

namespace {

// Made while the program loads, so that the first line logged (it may come from a tick of a match)
// takes nothing from the heap and reads no file: the log-message event and the local time zone.
[[maybe_unused]] const bool sLogReadyAtLoad = [] {
    ::tzset();
    static_cast<void>(Util::logMessageReceived());
    return true;
}();

} // namespace

void Util::Log(std::string_view message, LogLevel l) {
    RaiseLogMessage(l, message);

    ConsoleEntry entry;
    switch (l) {
    case LogLevel::日志:
        entry = ConsoleEntry::Information;
        break;
    case LogLevel::警告:
        entry = ConsoleEntry::Warning;
        break;
    case LogLevel::错误:
    case LogLevel::异常:
        entry = ConsoleEntry::Error;
        break;
    default:
        return;
    }
    WriteConsoleLine(entry, message);
}

void Util::LogWarning(std::string_view message) {
    Log(message, LogLevel::警告);
}

__attribute__((noinline)) void Util::LogError(std::string_view message) {
    std::string text(message);
    text += '\n';
    text += CallStackText(__builtin_return_address(0)); // from the caller on
    Log(text, LogLevel::错误);
}

void Util::LogException(const std::exception& e) {
    Log(ExceptionText(e), LogLevel::异常);
}

void Util::LogException(std::exception_ptr e) {
    Log(ExceptionText(e), LogLevel::异常);
}

void Util::SetConsoleWriter(ConsoleWriter writer) {
    sConsoleWriter.store(writer != nullptr ? writer : &WriteToStandardStreams, std::memory_order_release);
}
