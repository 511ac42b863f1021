#include "engine/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>

namespace engine {
namespace {

std::string Reason(const std::string& what, const std::filesystem::path& path, int code) {
    return what + " '" + path.string() + "': " + std::strerror(code);
}

// Makes a finished rename durable; failing to open the folder (some file systems refuse) is not an error.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The process id of a temporary name "<target name>.tmp.<pid>.<count>", or 0 for a name of another kind.
long long TempWriter(std::string_view name, std::string_view targetName) {
    const std::string_view prefix = ".tmp.";
    if (!name.starts_with(targetName) || !name.substr(targetName.size()).starts_with(prefix)) {
        return 0;
    }
    const std::string_view rest = name.substr(targetName.size() + prefix.size());
    long long pid = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (ec != std::errc() || end == rest.data() || end == rest.data() + rest.size() || *end != '.') {
        return 0;
    }
    return pid;
}

bool ProcessRuns(long long pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

} // namespace

std::filesystem::path AtomicTempPath(const std::filesystem::path& target) {
    static std::atomic<unsigned long long> count{0};
    std::filesystem::path temp = target;
    temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(count.fetch_add(1));
    return temp;
}

std::vector<std::filesystem::path> RemoveAbandonedAtomicTemps(const std::filesystem::path& target) {
    std::vector<std::filesystem::path> removed;
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const std::string targetName = target.filename().string();
    std::error_code code;
    std::filesystem::directory_iterator it(folder, code);
    if (code) {
        return removed;
    }
    for (const std::filesystem::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        const bool legacy = name == targetName + ".tmp";
        const long long pid = TempWriter(name, targetName);
        if (!legacy && (pid == 0 || ProcessRuns(pid))) {
            continue;
        }
        if (std::error_code ignored;
            entry.is_regular_file(ignored) && std::filesystem::remove(entry.path(), ignored)) {
            removed.push_back(entry.path());
        }
    }
    return removed;
}

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view contents, std::string& error,
                         std::filesystem::perms perms) {
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) {
        error = "cannot create the folder '" + folder.string() + "': " + code.message();
        return false;
    }

    const std::filesystem::path temp = AtomicTempPath(target);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(perms));
    if (fd < 0) {
        error = Reason("cannot create", temp, errno);
        return false;
    }
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = Reason("cannot write", temp, errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::fsync(fd) != 0) {
        error = Reason("cannot flush", temp, errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        error = Reason("cannot close", temp, errno);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        error = Reason("cannot replace", target, errno);
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

} // namespace engine
