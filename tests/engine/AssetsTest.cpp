// Typed presentation assets: lookups by type and path, the cache, materials and their instance copies.

#include "AssetFiles.h"
#include "ConsoleCapture.h"
#include "TempFolder.h"
#include "engine/AnimatorSetup.h"
#include "engine/DataAsset.h"
#include "engine/Font.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/SoundClip.h"
#include "engine/Sprite.h"
#include "engine/TestHost.h"
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using engine::GameObject;
using engine::Material;

namespace {

// The first bytes of a TrueType face with 16 tables.
const std::string kTrueTypeHeader("\x00\x01\x00\x00\x00\x10\x01\x00\x00\x04\x00\x00", 12);

class AssetsTest : public testing::Test {
protected:
    AssetsTest() {
        folder.Write("res/CSResources/Heros/FireWaterfall.xml", "<Hero/>");
        folder.Write("pres/Heros/FireWaterfall.png", PngHeader(64, 32));
        folder.Write("pres/Heros/FireWaterfall.material", R"({"color": "FF000080"})");
        folder.Write("pres/Sounds/Shot.wav", Wav(0.25));
        folder.Write("pres/Fonts/Title.ttf", kTrueTypeHeader);
        folder.Write("pres/UIs/UICurrencyColor.json", R"({"gold": "FFD700FF", "diamond": "00BFFFFF"})");
        folder.Write(
            "pres/Materials/ChangedColorWhite.material",
            R"({"color": "FFFFFFFF", "colors": {"_TintColor": "80808080"}, "vectors": {"_Params": [1, 2, 3, 4]},
                         "textureScale": [2, 2], "textureOffset": [0.5, 0]})");
        folder.Write("pres/Broken/Bad.material", R"({"color": "purple"})");
        folder.Write("pres/Broken/Bad.png", "not a png");
        folder.Write("pres/Broken/Bad.wav", "RIFF");
        folder.Write("pres/Broken/Bad.ttf", "font bytes");
    }

    engine::Resources& Resources() { return host->GetEngine().GetResources(); }

    TempFolder folder;
    std::unique_ptr<engine::TestHost> host = [this] {
        engine::EngineConfig config;
        config.resourceDirectory = folder.Path() / "res";
        config.presentationDirectory = folder.Path() / "pres";
        return std::make_unique<engine::TestHost>(config);
    }();
};

TEST_F(AssetsTest, TypedLookupsOfOnePathDoNotCollide) {
    auto& resources = Resources();
    resources.RegisterPrefab("Heros/FireWaterfall", [](const engine::Handle<GameObject>&) {});

    const auto sprite = resources.Load<engine::Sprite>("Heros/FireWaterfall");
    const auto material = resources.Load<Material>("Heros/FireWaterfall");
    ASSERT_TRUE(sprite);
    ASSERT_TRUE(material);
    EXPECT_EQ(sprite->GetWidth(), 64);
    EXPECT_EQ(sprite->GetHeight(), 32);
    EXPECT_EQ(material->GetColor().ToHexRGBA(), "FF000080");
    EXPECT_EQ(resources.Load<engine::SoundClip>("Heros/FireWaterfall"), nullptr);
    EXPECT_TRUE(resources.LoadPrefab("Heros/FireWaterfall"));
    EXPECT_EQ(resources.LoadTextAsset("CSResources/Heros/FireWaterfall")->GetText(), "<Hero/>");
    EXPECT_EQ(resources.Load<engine::Sprite>("CSResources/Heros/FireWaterfall"), nullptr)
        << "presentation assets are not looked up among the simulation's content";
}

TEST_F(AssetsTest, EachKindIsReadAndCachedOnce) {
    auto& resources = Resources();
    const auto clip = resources.Load<engine::SoundClip>("Sounds/Shot");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->GetLength(), 0.25f);
    EXPECT_EQ(clip->GetName(), "Shot");
    EXPECT_EQ(resources.Load<engine::SoundClip>("Sounds/Shot"), clip) << "one shared instance";
    EXPECT_TRUE(resources.Load<engine::Font>("Fonts/Title"));
    const auto colours = resources.Load<engine::DataAsset>("UIs/UICurrencyColor");
    ASSERT_TRUE(colours);
    EXPECT_EQ(colours->GetData().at("gold"), "FFD700FF");
    EXPECT_EQ(colours->GetData().begin().key(), "gold") << "member order is kept";

    // Assets made in code stand beside the files.
    auto made = std::make_shared<engine::Sprite>("Dot", 1, 1);
    resources.Add("UIs/Dot", made);
    EXPECT_EQ(resources.Load<engine::Sprite>("UIs/Dot"), made);
}

TEST_F(AssetsTest, UnreadableFilesAndBadPathsGiveNothing) {
    ConsoleCapture console;
    auto& resources = Resources();
    EXPECT_EQ(resources.Load<Material>("Broken/Bad"), nullptr);
    EXPECT_EQ(resources.Load<engine::Sprite>("Broken/Bad"), nullptr);
    EXPECT_EQ(resources.Load<engine::SoundClip>("Broken/Bad"), nullptr);
    EXPECT_EQ(resources.Load<engine::Font>("Broken/Bad"), nullptr);
    EXPECT_EQ(resources.Load<engine::Sprite>("Missing/Thing"), nullptr);
    EXPECT_EQ(resources.Load<engine::Sprite>("../pres/Heros/FireWaterfall"), nullptr);
    EXPECT_EQ(console.Errors("'purple' is not a hex colour"), 1);
    EXPECT_EQ(console.Errors("is not a PNG picture"), 1);
    EXPECT_EQ(console.Errors("is not a readable WAV sound"), 1);
    EXPECT_EQ(console.Errors("is not a TrueType or OpenType font"), 1);
    EXPECT_EQ(console.Errors("is not a resource path"), 1);
    EXPECT_EQ(console.Errors(), 5) << "a missing asset is not an error";
}

TEST(FontAssetTest, FontHeadersAreCheckedByTheirVersionTagAndCounts) {
    struct Case {
        std::string bytes;
        bool font;
    };
    const Case cases[] = {
        {kTrueTypeHeader, true},
        {std::string("OTTO\x00\x0B", 6) + std::string(6, '\0'), true},
        {std::string("true\x00\x01", 6) + std::string(6, '\0'), true},
        {std::string("ttcf\x00\x01\x00\x00\x00\x00\x00\x02", 12), true},
        {std::string("ttcf\x00\x03\x00\x00\x00\x00\x00\x02", 12), false}, // no such version
        {std::string("ttcf\x00\x01\x00\x00\x00\x00\x00\x00", 12), false}, // no face
        {std::string("OTTO\x00\x00", 6) + std::string(6, '\0'), false},   // no table
        {std::string("OTTO\x01\x00", 6) + std::string(6, '\0'), false},   // 256 tables
        {kTrueTypeHeader.substr(0, 11), false},                           // cut short
        {"wOFFxxxxxxxx", false},                                          // a web font
        {"font bytes..", false},
    };
    for (const Case& c : cases) {
        const std::span bytes(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(engine::Font::IsFontHeader(bytes), c.font) << c.bytes.substr(0, 4);
    }
}

TEST(FontAssetTest, TextsAreMeasuredInThePresentationsFontAndFallBackToTheSystemCopy) {
    const std::string system = [] {
        engine::TestHost plain;
        return engine::ui::TextMetrics::FontFile();
    }();
    EXPECT_TRUE(std::filesystem::exists(system)) << system;
    {
        // The shipped font as the presentation's own asset.
        TempFolder folder;
        const auto asset = folder.Path() / "pres" / "Fonts" / "Main.ttc";
        std::filesystem::create_directories(asset.parent_path());
        std::filesystem::copy_file(system, asset);
        engine::EngineConfig config;
        config.presentationDirectory = folder.Path() / "pres";
        engine::TestHost host(config);
        EXPECT_EQ(engine::ui::TextMetrics::FontFile(), asset.string());
        EXPECT_GT(engine::ui::TextMetrics::MeasureWidth("对战", 20), 0.0f);
    }
    {
        // A font asset that passes the header check but cannot be opened: reported, and the texts still
        // measure in the system copy.
        TempFolder folder;
        folder.Write("pres/Fonts/Main.ttf", kTrueTypeHeader + std::string(64, '\0'));
        engine::EngineConfig config;
        config.presentationDirectory = folder.Path() / "pres";
        ConsoleCapture console;
        engine::TestHost host(config);
        const float width = engine::ui::TextMetrics::MeasureWidth("对战", 20);
        EXPECT_EQ(console.Errors("cannot be opened"), 1);
        EXPECT_EQ(engine::ui::TextMetrics::FontFile(), system);
        EXPECT_GT(width, 0.0f);
    }
    engine::TestHost plain;
    EXPECT_EQ(engine::ui::TextMetrics::FontFile(), system)
        << "an engine without the asset goes back to the system copy";
}

TEST_F(AssetsTest, DeeplyNestedOrOutsizedFilesAreRefusedWithoutRunningOutOfStackOrMemory) {
    // Far past the depth at which copying or walking a parsed value once per level ran out of stack.
    const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
    folder.Write("pres/Deep/Set.controller", R"({"parameters":)" + deep + "}");
    folder.Write("pres/Deep/Set.material", R"({"colors":{"a":)" + deep + "}}");
    folder.Write("pres/Deep/Set.json", R"({"a":)" + deep + "}");
    folder.Write("pres/Large/Set.json", "[\"" + std::string(engine::AssetRead::kMaxWholeFile, 'x') + "\"]");
    folder.Write("pres/Large/Set.png", PngHeader(20000, 20000));
    ConsoleCapture console;
    auto& resources = Resources();
    EXPECT_EQ(resources.Load<engine::AnimatorSetup>("Deep/Set"), nullptr);
    EXPECT_EQ(resources.Load<Material>("Deep/Set"), nullptr);
    EXPECT_EQ(resources.Load<engine::DataAsset>("Deep/Set"), nullptr);
    EXPECT_EQ(console.Errors("the text is nested too deeply"), 3);
    EXPECT_EQ(resources.Load<engine::DataAsset>("Large/Set"), nullptr);
    EXPECT_EQ(console.Errors("such a file may have"), 1);
    EXPECT_EQ(resources.Load<engine::Sprite>("Large/Set"), nullptr);
    EXPECT_EQ(console.Errors("20000x20000 pixels; a side may have at most 4096"), 1);
    EXPECT_EQ(console.Errors(), 5);
}

TEST_F(AssetsTest, SoundsAndFontsAreReadByTheirHeadersOnly) {
    // A sound of 64 MiB of samples (a sparse file: its samples take no disk) and a font as large.
    constexpr std::uint64_t kSamples = std::uint64_t{64} << 20;
    const auto sound = folder.Write("pres/Large/Long.wav", Wav(0.0));
    std::string header = TempFolder::Read(sound);
    header.replace(40, 4, std::string("\xff\xff\xff\xff", 4)); // a streamed sound: "up to the end"
    folder.Write("pres/Large/Long.wav", header);
    std::filesystem::resize_file(sound, header.size() + kSamples);
    const auto font = folder.Write("pres/Large/Face.ttf", "font bytes");
    std::filesystem::resize_file(font, kSamples);

    std::optional<std::size_t> given;
    std::uint64_t fileSize = 0;
    auto& resources = Resources();
    resources.RegisterLoader<engine::Font>(
        {".ttf"},
        [&](const engine::AssetFile& file) {
            given = file.bytes.size();
            fileSize = file.fileSize;
            return std::make_shared<engine::Font>(file.name, file.file);
        },
        engine::AssetRead::Header(engine::Font::kHeaderBytes));
    EXPECT_TRUE(resources.Load<engine::Font>("Large/Face"));
    EXPECT_EQ(given, engine::Font::kHeaderBytes);
    EXPECT_EQ(fileSize, kSamples);

    const auto clip = resources.Load<engine::SoundClip>("Large/Long");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->GetLength(), static_cast<float>(kSamples / 16000.0))
        << "counted to the end of the file";
}

TEST_F(AssetsTest, MaterialPropertiesComeFromTheFile) {
    const auto material = Resources().Load<Material>("Materials/ChangedColorWhite");
    ASSERT_TRUE(material);
    EXPECT_EQ(material->GetColor(), engine::Color::White());
    EXPECT_EQ(material->GetColor("_TintColor")->ToHexRGBA(), "80808080");
    EXPECT_EQ(material->GetVector("_Params"), (engine::Vector4{1, 2, 3, 4}));
    EXPECT_EQ(material->GetTextureScale(), engine::Vector2(2, 2));
    EXPECT_EQ(material->GetTextureOffset(), engine::Vector2(0.5f, 0));
    EXPECT_FALSE(material->GetMatrix("_Missing"));
    material->SetMatrix("_Warp", engine::Matrix4x4::TRS({1, 0, 0}, {}, engine::Vector3::One()));
    EXPECT_TRUE(material->HasProperty("_Warp"));
}

TEST_F(AssetsTest, AnInstanceCopyLeavesTheSharedMaterialAlone) {
    const auto shared = Resources().Load<Material>("Materials/ChangedColorWhite");
    auto object = GameObject::Create("Hero");
    auto a = object->AddComponent<engine::ShapeRenderer>();
    auto b = GameObject::Create("Other")->AddComponent<engine::ShapeRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);

    const auto own = a->GetMaterial();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->GetMaterial(), own) << "made once";
    EXPECT_EQ(own->GetName(), "ChangedColorWhite (Instance)");
    own->SetColor({1, 0, 0, 1});
    own->SetTextureOffset({0.25f, 0.25f});
    EXPECT_EQ(shared->GetColor(), engine::Color::White());
    EXPECT_EQ(shared->GetTextureOffset(), engine::Vector2(0.5f, 0));
    EXPECT_EQ(b->GetSharedMaterial(), shared);
    EXPECT_EQ(Resources().Load<Material>("Materials/ChangedColorWhite"), shared);

    // A clone gets its own copy of the own material, so changing one copy leaves the other.
    auto copy = GameObject::Instantiate(object)->GetComponent<engine::ShapeRenderer>();
    ASSERT_TRUE(copy->HasOwnMaterial());
    EXPECT_NE(copy->GetMaterial(), own);
    copy->GetMaterial()->SetColor({0, 0, 1, 1});
    EXPECT_EQ(own->GetColor(), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(copy->GetMaterial()->GetName(), "ChangedColorWhite (Instance)");
}

} // namespace
