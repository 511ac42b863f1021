#pragma once

// Asset: base of the typed presentation assets (sprites, sound clips, fonts, materials, data assets,
// animation set-ups). Assets are shared: Resources hands out one cached instance per type and path, and
// components hold them by shared pointer, so clones share them too.

#include <string>

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;

    // The last part of its path ("ChangedColorWhite" for "Materials/ChangedColorWhite").
    const std::string& GetName() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }

protected:
    explicit Asset(std::string name)
        : mName(std::move(name)) {}
    Asset(const Asset&) = default;
    Asset& operator=(const Asset&) = default;

private:
    std::string mName;
};

} // namespace engine
