#pragma once

// DataAsset: authored data read by the game (icon tables, colour tables); a ".json" file under the
// presentation folder.

#include "engine/Asset.h"

#include <nlohmann/json.hpp>

namespace engine {

class DataAsset final : public Asset {
public:
    DataAsset(std::string name, nlohmann::ordered_json data)
        : Asset(std::move(name))
        , mData(std::move(data)) {}

    const nlohmann::ordered_json& GetData() const { return mData; }

private:
    nlohmann::ordered_json mData;
};

} // namespace engine
