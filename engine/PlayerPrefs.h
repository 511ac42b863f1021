#pragma once

// PlayerPrefs: the game's persistent key-value preferences (int, float and text values).
//
// Values live in memory and are written to one file in the persistent data folder: at the end of every
// frame in which they changed, on Save, and when the engine shuts down. Each write goes to a temporary
// file that then replaces the old one, so a crash at any moment leaves either the previous or the new
// values on disk, never a damaged file.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PlayerPrefs {
public:
    // Reads the values saved in `file`, if any. Leftover temporary files of interrupted saves are
    // removed; a damaged file is logged, kept aside as "<file>.damaged", and the values start empty. A
    // path that cannot be read (a folder, no read rights) is logged and left untouched, and the values
    // start empty; nothing here throws.
    explicit PlayerPrefs(std::filesystem::path file);
    PlayerPrefs(const PlayerPrefs&) = delete;
    PlayerPrefs& operator=(const PlayerPrefs&) = delete;

    static constexpr std::string_view kFileName = "PlayerPrefs.txt";

    // A key holds one value of one type; a getter answers its default when the key is absent or holds
    // another type.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Keys and texts may hold any bytes.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the values now when they changed since the last successful write. False (with an error
    // logged) when the file could not be written; the values stay in memory and are written later. A
    // file that could not be read at start is never replaced: every save is then refused this way.
    bool Save();
    // Save, but only when something changed since the last attempt; the engine calls it after each frame,
    // so a failing disk is reported once per change rather than once per frame.
    void SaveIfChanged();

    const std::filesystem::path& GetFilePath() const { return mFile; }

private:
    using Value = std::variant<int, float, std::string>;

    void Set(std::string_view key, Value value);
    void Load();
    void TightenMode() const;
    bool Parse(std::string_view text, std::map<std::string, Value, std::less<>>& values,
               std::string& error) const;
    std::string Serialize() const;

    std::filesystem::path mFile;
    std::map<std::string, Value, std::less<>> mValues;
    bool mUnsaved = false;             // differs from the file
    bool mChangedSinceAttempt = false; // changed since the last write attempt
    bool mUnreadable = false;          // the file could not be read: it is never replaced
};

} // namespace engine
