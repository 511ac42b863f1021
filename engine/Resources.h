#pragma once

// Resources: the game's packaged content, looked up by path.
//
// Three kinds, looked up separately so that a prefab, a file and an asset of the same path never collide:
// - text assets: files under the resource folder, named by their path relative to it with the extension
//   left out ("CSResources/PlayerData/Item" is resources/CSResources/PlayerData/Item.csv);
// - prefabs: object templates built in code, registered by path; instances are made with
//   GameObject::Instantiate. A template is built on its first lookup and lives in an inert scene where
//   its components never get hooks;
// - typed presentation assets (Sprite, SoundClip, Font, Material, DataAsset, AnimatorSetup): looked up by
//   type and path under the presentation folder, read by the loader of their type from a file with one of
//   its extensions, or added in code; each is loaded once and then shared from a cache by type and path.
//   So the presentation template "Heros/FireWaterfall" and the simulation's "Heros/FireWaterfall.xml"
//   never meet.
// A missing resource is not an error: the lookup answers empty and logs nothing. A path that could leave
// the resource folder (absolute, or with "." or ".." parts) is refused with an error.

#include "engine/Asset.h"
#include "engine/Handle.h"
#include "engine/Scene.h"
#include "engine/TextAsset.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class GameObject;
class World;

// A file that a typed asset is read from.
struct AssetFile {
    std::string path;                // the resource path asked for
    std::string name;                // its last part, the asset's name
    std::filesystem::path file;      // the file found
    std::vector<std::uint8_t> bytes; // the whole file, or only its first bytes (AssetRead)
    std::uint64_t fileSize = 0;      // the size of the whole file
    std::string_view Text() const { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }
};

// How much of its file an asset's loader reads: the whole file, which is refused (logged) when it is
// longer than `bytes`, or only its first `bytes`: the header of a picture, a sound or a type face, whose
// body the window back end opens itself.
struct AssetRead {
    enum class Part { Whole, Header };
    static constexpr std::size_t kMaxWholeFile = std::size_t{8} << 20;

    Part part = Part::Whole;
    std::size_t bytes = kMaxWholeFile;

    static constexpr AssetRead Whole(std::size_t most = kMaxWholeFile) { return {Part::Whole, most}; }
    static constexpr AssetRead Header(std::size_t bytes) { return {Part::Header, bytes}; }
};

// Fills a freshly made template root (already named after the last part of the path).
using PrefabBuilder = std::function<void(const Handle<GameObject>& root)>;

class Resources {
public:
    Resources(std::filesystem::path directory, std::filesystem::path presentationDirectory, World& world);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    const std::filesystem::path& GetDirectory() const { return mDirectory; }

    // The file whose path without its last extension is `path`. When several files qualify
    // ("Item.csv" and "Item.txt"), the first by name is taken and a warning names the others.
    std::optional<TextAsset> LoadTextAsset(std::string_view path) const;

    // Registering a path again replaces the builder; a template already built from the old one is
    // destroyed.
    void RegisterPrefab(std::string path, PrefabBuilder builder);
    bool IsPrefabRegistered(std::string_view path) const;
    // The paths registered, in order.
    std::vector<std::string> GetPrefabPaths() const;
    // The template for `path`, built now if needed; empty when nothing is registered there or the builder
    // threw (logged).
    Handle<GameObject> LoadPrefab(std::string_view path);

    // The asset of type T at `path`: from the cache, else added in code, else read by T's loader; empty
    // when there is none or the file is unreadable (logged).
    template <class T>
    std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(LoadAsset(typeid(T), path));
    }
    // Makes `asset` the one of type T at `path` (replacing any cached one).
    template <class T>
    void Add(std::string path, std::shared_ptr<T> asset) {
        AddAsset(typeid(T), std::move(path), std::move(asset));
    }
    // How assets of type T are read: the file extensions (".png"), the reader, which answers empty for
    // a file it cannot read and logs why, and how much of the file it is given.
    template <class T>
    void RegisterLoader(std::vector<std::string> extensions,
                        std::function<std::shared_ptr<T>(const AssetFile&)> load, AssetRead read = {}) {
        RegisterAssetLoader(typeid(T), {std::move(extensions),
                                        [load = std::move(load)](const AssetFile& file) {
                                            return std::shared_ptr<Asset>(load(file));
                                        },
                                        read});
    }
    const std::filesystem::path& GetPresentationDirectory() const { return mPresentationDirectory; }

    // The inert scene that holds the built templates.
    Scene& GetTemplateScene() { return mTemplates; }

    // The look-ups that found nothing since the last call, each once and in order: "prefab:PATH" and
    // "asset:PATH" (a typed asset that has a loader); what the content checks record while screens run.
    std::vector<std::string> TakeMisses();

private:
    struct Prefab {
        PrefabBuilder builder;
        Handle<GameObject> built;
        bool building = false;
    };

    struct Loader {
        std::vector<std::string> extensions;
        std::function<std::shared_ptr<Asset>(const AssetFile&)> load;
        AssetRead read;
    };

    // The file-system path for a resource path, or nothing (logged) for a path that is not acceptable.
    std::optional<std::filesystem::path> Resolve(std::string_view path, std::string_view operation) const;
    std::shared_ptr<Asset> LoadAsset(std::type_index type, std::string_view path);
    void AddAsset(std::type_index type, std::string path, std::shared_ptr<Asset> asset);
    void RegisterAssetLoader(std::type_index type, Loader loader);
    void RegisterBuiltInLoaders();

    std::filesystem::path mDirectory;
    std::filesystem::path mPresentationDirectory;
    World& mWorld;
    std::map<std::type_index, Loader> mLoaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>, std::less<>> mAssets;
    Scene mTemplates;
    std::map<std::string, Prefab, std::less<>> mPrefabs;
    std::set<std::string, std::less<>> mMisses;
};

} // namespace engine
