#include "engine/Resources.h"

#include "engine/AnimatorSetup.h"
#include "engine/Console.h"
#include "engine/DataAsset.h"
#include "engine/Font.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/SoundClip.h"
#include "engine/Sprite.h"
#include "engine/World.h"
#include "platform/BoundedJson.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace engine {
namespace {

// A resource path is relative, with non-empty parts separated by '/', none of them "." or "..".
bool IsAcceptablePath(std::string_view path) {
    if (path.empty() || path.find('\0') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string_view part =
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        start = slash + 1;
    }
}

std::string_view LastPart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

Resources::Resources(std::filesystem::path directory, std::filesystem::path presentationDirectory,
                     World& world)
    : mDirectory(std::move(directory))
    , mPresentationDirectory(std::move(presentationDirectory))
    , mWorld(world)
    , mTemplates("Templates", Scene::Kind::Templates, world) {
    RegisterBuiltInLoaders();
}

Resources::~Resources() {
    mWorld.DestroySceneContents(mTemplates);
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path,
                                                        std::string_view operation) const {
    if (!IsAcceptablePath(path)) {
        Console::Error(std::string(operation) + ": '" + std::string(path) +
                       "' is not a resource path (relative, '/' between non-empty parts, no '.' or '..')");
        return std::nullopt;
    }
    return mDirectory / std::filesystem::path(path);
}

std::optional<TextAsset> Resources::LoadTextAsset(std::string_view path) const {
    const auto resolved = Resolve(path, "Resources.LoadTextAsset");
    if (!resolved) {
        return std::nullopt;
    }
    const std::string stem = resolved->filename().string();
    std::error_code code;
    std::vector<std::filesystem::path> candidates;
    for (std::filesystem::directory_iterator it(resolved->parent_path(), code), end; !code && it != end;
         it.increment(code)) {
        const std::filesystem::path& file = it->path();
        if (file.has_extension() && file.stem() == stem && it->is_regular_file(code)) {
            candidates.push_back(file);
        }
    }
    if (candidates.empty()) {
        return std::nullopt;
    }
    std::sort(candidates.begin(), candidates.end());
    if (candidates.size() > 1) {
        std::string others;
        for (std::size_t i = 1; i < candidates.size(); ++i) {
            others += " '" + candidates[i].filename().string() + "'";
        }
        Console::Warning("Resources: '" + std::string(path) + "' names several files; '" +
                         candidates.front().filename().string() + "' is used, not" + others);
    }

    std::ifstream in(candidates.front(), std::ios::binary);
    TextAsset asset{stem, {}};
    if (in) {
        asset.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (!in.is_open() || in.bad()) {
        Console::Error("Resources: '" + candidates.front().string() + "' cannot be read");
        return std::nullopt;
    }
    return asset;
}

std::vector<std::string> Resources::TakeMisses() {
    std::set<std::string, std::less<>> misses;
    misses.swap(mMisses);
    return {misses.begin(), misses.end()};
}

void Resources::RegisterPrefab(std::string path, PrefabBuilder builder) {
    if (!Resolve(path, "Resources.RegisterPrefab")) {
        return;
    }
    if (!builder) {
        Console::Error("Resources.RegisterPrefab: '" + path + "' has no builder");
        return;
    }
    auto [it, added] = mPrefabs.try_emplace(std::move(path));
    if (!added) {
        Console::Warning("Resources.RegisterPrefab: '" + it->first +
                         "' was registered before; the new builder replaces it");
        if (it->second.built) {
            it->second.built->Destroy();
        }
        it->second.built = nullptr;
    }
    it->second.builder = std::move(builder);
}

bool Resources::IsPrefabRegistered(std::string_view path) const {
    return mPrefabs.find(path) != mPrefabs.end();
}

std::vector<std::string> Resources::GetPrefabPaths() const {
    std::vector<std::string> paths;
    for (const auto& [path, prefab] : mPrefabs) {
        paths.push_back(path);
    }
    return paths;
}

Handle<GameObject> Resources::LoadPrefab(std::string_view path) {
    auto it = mPrefabs.find(path);
    if (it == mPrefabs.end()) {
        mMisses.insert("prefab:" + std::string(path));
        return nullptr;
    }
    if (it->second.built) {
        return it->second.built;
    }
    if (it->second.building) {
        Console::Error("Resources.LoadPrefab: the prefab '" + std::string(path) +
                       "' uses itself while it is built");
        return nullptr;
    }

    const std::string key = it->first;
    const PrefabBuilder builder = it->second.builder; // a copy: the builder may register prefabs itself
    it->second.building = true;
    Handle<GameObject> root = mTemplates.CreateObject(std::string(LastPart(key)));
    bool built = true;
    try {
        builder(root);
    } catch (const std::exception& e) {
        Console::Error("Resources.LoadPrefab: the prefab '" + key + "' could not be built: " + e.what());
        built = false;
    } catch (...) {
        Console::Error("Resources.LoadPrefab: the prefab '" + key + "' could not be built");
        built = false;
    }

    it = mPrefabs.find(key);
    if (it != mPrefabs.end()) {
        it->second.building = false;
    }
    if (!built || it == mPrefabs.end()) {
        root->Destroy();
        return nullptr;
    }
    it->second.built = root;
    return root;
}

} // namespace engine

namespace engine {

void Resources::RegisterAssetLoader(std::type_index type, Loader loader) {
    mLoaders[type] = std::move(loader);
}

void Resources::AddAsset(std::type_index type, std::string path, std::shared_ptr<Asset> asset) {
    if (!Resolve(path, "Resources.Add")) {
        return;
    }
    if (!asset) {
        Console::Error("Resources.Add: no asset is given for '" + path + "'");
        return;
    }
    mAssets[{type, std::move(path)}] = std::move(asset);
}

std::shared_ptr<Asset> Resources::LoadAsset(std::type_index type, std::string_view path) {
    const std::pair<std::type_index, std::string> key{type, std::string(path)};
    if (const auto it = mAssets.find(key); it != mAssets.end()) {
        return it->second;
    }
    if (!IsAcceptablePath(path)) {
        Console::Error("Resources.Load: '" + std::string(path) +
                       "' is not a resource path (relative, '/' between non-empty parts, no '.' or '..')");
        return nullptr;
    }
    const auto loader = mLoaders.find(type);
    if (loader == mLoaders.end()) {
        return nullptr;
    }
    const std::filesystem::path base = mPresentationDirectory / std::filesystem::path(path);
    const std::string stem = base.filename().string();
    std::error_code code;
    std::vector<std::filesystem::path> candidates;
    for (std::filesystem::directory_iterator it(base.parent_path(), code), end; !code && it != end;
         it.increment(code)) {
        const std::filesystem::path& file = it->path();
        const std::string extension = file.extension().string();
        if (file.stem() == stem && it->is_regular_file(code) &&
            std::find(loader->second.extensions.begin(), loader->second.extensions.end(), extension) !=
                loader->second.extensions.end()) {
            candidates.push_back(file);
        }
    }
    if (candidates.empty()) {
        mMisses.insert("asset:" + std::string(path));
        return nullptr;
    }
    std::sort(candidates.begin(), candidates.end());
    AssetFile file{std::string(path), stem, candidates.front(), {}, 0};
    const AssetRead& read = loader->second.read;
    file.fileSize = std::filesystem::file_size(file.file, code);
    if (code) {
        Console::Error("Resources: '" + file.file.string() + "' cannot be read");
        return nullptr;
    }
    if (read.part == AssetRead::Part::Whole && file.fileSize > read.bytes) {
        Console::Error("Resources: '" + file.file.string() + "' is " + std::to_string(file.fileSize) +
                       " bytes, more than the " + std::to_string(read.bytes) + " such a file may have");
        return nullptr;
    }
    // One byte more than a whole file may have: a file that grew since its size was taken is refused too.
    const std::size_t most = read.part == AssetRead::Part::Whole ? read.bytes + 1 : read.bytes;
    std::ifstream in(file.file, std::ios::binary);
    if (in) {
        file.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(file.fileSize + 1, most)));
        in.read(reinterpret_cast<char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
        file.bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    if (!in.is_open() || in.bad()) {
        Console::Error("Resources: '" + file.file.string() + "' cannot be read");
        return nullptr;
    }
    if (read.part == AssetRead::Part::Whole && file.bytes.size() > read.bytes) {
        Console::Error("Resources: '" + file.file.string() + "' grew past the " + std::to_string(read.bytes) +
                       " bytes such a file may have");
        return nullptr;
    }
    std::shared_ptr<Asset> asset;
    try {
        asset = loader->second.load(file);
    } catch (const std::exception& e) {
        Console::Error("Resources: '" + file.file.string() + "' cannot be loaded: " + e.what());
    }
    if (asset) {
        mAssets.emplace(key, asset);
    }
    return asset;
}

void Resources::RegisterBuiltInLoaders() {
    RegisterLoader<Sprite>(
        {".png"},
        [](const AssetFile& file) -> std::shared_ptr<Sprite> {
            const auto size = Sprite::ReadPngSize(file.bytes);
            if (!size) {
                Console::Error("Resources: '" + file.file.string() + "' is not a PNG picture");
                return nullptr;
            }
            if (size->x > Sprite::kMaxSide || size->y > Sprite::kMaxSide) {
                Console::Error("Resources: '" + file.file.string() + "' is " +
                               std::to_string(static_cast<int>(size->x)) + "x" +
                               std::to_string(static_cast<int>(size->y)) +
                               " pixels; a side may have at most " + std::to_string(Sprite::kMaxSide));
                return nullptr;
            }
            return std::make_shared<Sprite>(file.name, static_cast<int>(size->x), static_cast<int>(size->y),
                                            file.file);
        },
        AssetRead::Header(Sprite::kHeaderBytes));
    RegisterLoader<SoundClip>(
        {".wav"},
        [](const AssetFile& file) -> std::shared_ptr<SoundClip> {
            const auto length = SoundClip::ReadWavLength(file.bytes, file.fileSize);
            if (!length) {
                Console::Error("Resources: '" + file.file.string() + "' is not a readable WAV sound");
                return nullptr;
            }
            return std::make_shared<SoundClip>(file.name, *length, file.file);
        },
        AssetRead::Header(SoundClip::kHeaderBytes));
    RegisterLoader<Font>(
        {".ttf", ".otf", ".ttc"},
        [](const AssetFile& file) -> std::shared_ptr<Font> {
            if (!Font::IsFontHeader(file.bytes)) {
                Console::Error("Resources: '" + file.file.string() + "' is not a TrueType or OpenType font");
                return nullptr;
            }
            return std::make_shared<Font>(file.name, file.file);
        },
        AssetRead::Header(Font::kHeaderBytes));
    RegisterLoader<Material>({".material"}, [](const AssetFile& file) {
        return Material::Parse(file.name, file.Text(), file.file.string());
    });
    RegisterLoader<AnimatorSetup>({".controller"}, [](const AssetFile& file) {
        return AnimatorSetup::Parse(file.name, file.Text(), file.file.string());
    });
    RegisterLoader<DataAsset>({".json"}, [](const AssetFile& file) -> std::shared_ptr<DataAsset> {
        platform::JsonRefusal refusal = platform::JsonRefusal::None;
        auto json =
            platform::ParseBoundedJson<nlohmann::ordered_json>(file.Text(), platform::kAssetJson, &refusal);
        if (!json) {
            Console::Error("Resources: '" + file.file.string() + "' cannot be read: the text is " +
                           std::string(platform::JsonRefusalText(refusal)));
            return nullptr;
        }
        return std::make_shared<DataAsset>(file.name, std::move(*json));
    });
}

} // namespace engine
