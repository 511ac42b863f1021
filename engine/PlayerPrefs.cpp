#include "engine/PlayerPrefs.h"

#include "engine/AtomicFile.h"
#include "engine/Console.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace engine {
namespace {

// File layout, one entry a line, keys in byte order:
//   PlayerPrefs 1
//   i <key length>:<key> <decimal int>
//   f <key length>:<key> <shortest round-trip float>
//   s <key length>:<key> <text length>:<text>
// Lengths count bytes, so keys and texts may hold line breaks, blanks or colons.
constexpr std::string_view kHeader = "PlayerPrefs 1\n";

void AppendCounted(std::string& out, std::string_view bytes) {
    out += std::to_string(bytes.size());
    out += ':';
    out += bytes;
}

class Reader {
public:
    explicit Reader(std::string_view text)
        : mText(text) {}

    bool AtEnd() const { return mPos >= mText.size(); }
    bool Expect(char c) {
        if (mPos < mText.size() && mText[mPos] == c) {
            ++mPos;
            return true;
        }
        return false;
    }
    bool ReadChar(char& c) {
        if (mPos >= mText.size()) {
            return false;
        }
        c = mText[mPos++];
        return true;
    }
    bool ReadCounted(std::string& out) {
        std::size_t length = 0;
        const char* begin = mText.data() + mPos;
        const char* end = mText.data() + mText.size();
        const auto [ptr, ec] = std::from_chars(begin, end, length);
        if (ec != std::errc() || ptr == begin) {
            return false;
        }
        mPos += static_cast<std::size_t>(ptr - begin);
        if (!Expect(':') || mText.size() - mPos < length) {
            return false;
        }
        out.assign(mText.substr(mPos, length));
        mPos += length;
        return true;
    }
    // The text up to the end of the line (the line break is consumed).
    bool ReadToLineEnd(std::string_view& out) {
        const std::size_t end = mText.find('\n', mPos);
        if (end == std::string_view::npos) {
            return false;
        }
        out = mText.substr(mPos, end - mPos);
        mPos = end + 1;
        return true;
    }

private:
    std::string_view mText;
    std::size_t mPos = 0;
};

template <class T>
bool ParseNumber(std::string_view text, T& value) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

} // namespace

PlayerPrefs::PlayerPrefs(std::filesystem::path file)
    : mFile(std::move(file)) {
    Load();
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) const {
    const auto it = mValues.find(key);
    return it != mValues.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second)
                                                                          : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = mValues.find(key);
    return it != mValues.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second)
                                                                            : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = mValues.find(key);
    return it != mValues.end() && std::holds_alternative<std::string>(it->second)
               ? std::get<std::string>(it->second)
               : std::string(defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Set(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

bool PlayerPrefs::HasKey(std::string_view key) const {
    return mValues.find(key) != mValues.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    if (const auto it = mValues.find(key); it != mValues.end()) {
        mValues.erase(it);
        mUnsaved = mChangedSinceAttempt = true;
    }
}

void PlayerPrefs::DeleteAll() {
    if (!mValues.empty()) {
        mValues.clear();
        mUnsaved = mChangedSinceAttempt = true;
    }
}

void PlayerPrefs::Set(std::string_view key, Value value) {
    const auto it = mValues.find(key);
    if (it == mValues.end()) {
        mValues.emplace(std::string(key), std::move(value));
    } else if (it->second.index() != value.index() || it->second != value) {
        it->second = std::move(value);
    } else {
        return;
    }
    mUnsaved = mChangedSinceAttempt = true;
}

bool PlayerPrefs::Save() {
    if (!mUnsaved) {
        return true;
    }
    mChangedSinceAttempt = false;
    if (mUnreadable) {
        Console::Error("PlayerPrefs: the preferences are not saved: '" + mFile.string() +
                       "' could not be read at start and is not replaced");
        return false;
    }
    std::string error;
    // The preferences hold the device key of the player's account: only the owner may read them.
    if (!WriteFileAtomically(mFile, Serialize(), error, kPrivateFilePerms)) {
        Console::Error("PlayerPrefs: the preferences could not be saved: " + error);
        return false;
    }
    mUnsaved = false;
    return true;
}

void PlayerPrefs::SaveIfChanged() {
    if (mChangedSinceAttempt) {
        Save();
    }
}

std::string PlayerPrefs::Serialize() const {
    std::string out(kHeader);
    for (const auto& [key, value] : mValues) {
        if (const int* i = std::get_if<int>(&value)) {
            out += "i ";
            AppendCounted(out, key);
            out += ' ';
            out += std::to_string(*i);
        } else if (const float* f = std::get_if<float>(&value)) {
            char buffer[64];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, *f);
            out += "f ";
            AppendCounted(out, key);
            out += ' ';
            out.append(buffer, result.ptr);
        } else {
            out += "s ";
            AppendCounted(out, key);
            out += ' ';
            AppendCounted(out, std::get<std::string>(value));
        }
        out += '\n';
    }
    return out;
}

bool PlayerPrefs::Parse(std::string_view text, std::map<std::string, Value, std::less<>>& values,
                        std::string& error) const {
    if (!text.starts_with(kHeader)) {
        error = "it does not start with \"PlayerPrefs 1\"";
        return false;
    }
    Reader reader(text.substr(kHeader.size()));
    int entry = 0;
    while (!reader.AtEnd()) {
        ++entry;
        char type = 0;
        std::string key;
        if (!reader.ReadChar(type) || !reader.Expect(' ') || !reader.ReadCounted(key) ||
            !reader.Expect(' ')) {
            error = "entry " + std::to_string(entry) + " is broken";
            return false;
        }
        bool ok = false;
        if (type == 'i' || type == 'f') {
            std::string_view number;
            if (reader.ReadToLineEnd(number)) {
                if (type == 'i') {
                    int i = 0;
                    ok = ParseNumber(number, i);
                    values[key] = i;
                } else {
                    float f = 0.0f;
                    ok = ParseNumber(number, f);
                    values[key] = f;
                }
            }
        } else if (type == 's') {
            std::string value;
            ok = reader.ReadCounted(value) && reader.Expect('\n');
            values[key] = std::move(value);
        }
        if (!ok) {
            error = "entry " + std::to_string(entry) + " is broken";
            return false;
        }
    }
    return true;
}

void PlayerPrefs::TightenMode() const {
    // A file left readable by others (by an older version, or a copy) is made the owner's alone, as
    // every save writes it; a link is not followed to change what it points at.
    using std::filesystem::perms;
    std::error_code code;
    const std::filesystem::file_status own = std::filesystem::symlink_status(mFile, code);
    if (code || own.type() != std::filesystem::file_type::regular ||
        (own.permissions() & (perms::group_all | perms::others_all)) == perms::none) {
        return;
    }
    std::filesystem::permissions(mFile, perms::owner_read | perms::owner_write,
                                 std::filesystem::perm_options::replace, code);
    if (code) {
        Console::Warning("PlayerPrefs: '" + mFile.string() +
                         "' is readable by others and could not be made the " + "owner's alone (" +
                         code.message() + ")");
    } else {
        Console::Info("PlayerPrefs: '" + mFile.string() +
                      "' was readable by others; it is now the owner's alone");
    }
}

void PlayerPrefs::Load() {
    for (const std::filesystem::path& temp : RemoveAbandonedAtomicTemps(mFile)) {
        Console::Warning("PlayerPrefs: removed '" + temp.string() + "', left by a save that did not finish");
    }
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::status(mFile, code);
    if (status.type() == std::filesystem::file_type::not_found) {
        return;
    }
    // What cannot be read (a folder, a file without read rights) is no damaged file: it stays as it is,
    // and the preferences start empty.
    const auto unreadable = [this](const std::string& why) {
        mUnreadable = true;
        Console::Error("PlayerPrefs: '" + mFile.string() + "' cannot be read (" + why +
                       "); it is left as it is and the preferences start empty");
    };
    if (code) {
        unreadable(code.message());
        return;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        unreadable("it is not a regular file");
        return;
    }
    TightenMode();

    std::string text;
    try {
        std::ifstream in(mFile, std::ios::binary);
        if (!in) {
            unreadable(std::strerror(errno));
            return;
        }
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) {
            unreadable("reading it failed");
            return;
        }
    } catch (const std::exception& e) {
        unreadable(e.what());
        return;
    }
    std::string error;
    std::map<std::string, Value, std::less<>> values;
    if (Parse(text, values, error)) {
        mValues = std::move(values);
        return;
    }
    std::filesystem::path aside = mFile;
    aside += ".damaged";
    std::filesystem::rename(mFile, aside, code);
    Console::Error("PlayerPrefs: '" + mFile.string() + "' is damaged (" + error + "); " +
                   (code ? "it could not be moved aside" : "it was kept as '" + aside.string() + "'") +
                   " and the preferences start empty");
}

} // namespace engine
