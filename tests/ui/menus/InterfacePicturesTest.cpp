// The interface's pictures, both ways: every picture that "Main" and its windows name (every image
// of its screens, the item icons of every item of the item table, the quality frames, the store's
// currency and diamond piles, the daily tasks' fragment and points pictures) is a picture the
// presentation holds, and every picture under resources/Presentation/UIs is one of them.

#include "MenuTestSupport.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Sprite.h"
#include "engine/ui/Graphic.h"
#include "gamedata/ItemCsv.h"
#include "ui/menus/UIItemIcon.h"
#include "ui/menus/UIItemQuality.h"
#include "ui/menus/UIMainDailyTask.h"
#include "ui/menus/UIMainStoreCells.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kInterfaceFolder = "UIs";

// Each picture name and where it was named, for the failure messages.
using Named = std::map<std::string, std::string>;

void Name(Named& named, const std::string& picture, const std::string& where) {
    if (!picture.empty()) {
        named.emplace(picture, where);
    }
}

// The pictures named by the objects of the loaded scenes, active or not (the cell templates among them).
void NameSceneParts(Named& named) {
    for (const auto& root : engine::Engine::Current().GetSceneManager().GetActiveScene().GetRootObjects()) {
        for (const auto& image : root->GetComponentsInChildren<engine::ui::Image>(true)) {
            Name(named, image->GetSprite(), "the image " + image->GetGameObject()->GetName());
        }
        for (const auto& cell : root->GetComponentsInChildren<UIMainStoreGameCurrencyItem>(true)) {
            for (const std::string& picture : cell->游戏币图标) {
                Name(named, picture, "the store's game currency cell");
            }
        }
        for (const auto& cell : root->GetComponentsInChildren<UIMainStoreDiamondItem>(true)) {
            for (const std::string& picture : cell->钻石图标) {
                Name(named, picture, "the store's diamond cell");
            }
        }
        for (const auto& reward : root->GetComponentsInChildren<UIMainDailyTaskReward>(true)) {
            for (const std::string& picture : reward->碎片图标) {
                Name(named, picture, "the daily task's reward");
            }
            Name(named, reward->任务积分图标, "the daily task's reward");
        }
    }
}

TEST(InterfacePicturesTest, EveryPictureTheMenusNameExistsAndEveryInterfacePictureIsNamed) {
    MenuScreen screen;
    ASSERT_TRUE(screen.SignIn("玩家一"));
    ASSERT_TRUE(screen.Load("Main"));
    screen.Step(2);

    Named named;
    for (const ItemCsv::ItemData* item : ItemCsv::GetAllItemData()) {
        const std::string icon = UIItemIcon::GetIcon(item->id);
        EXPECT_FALSE(icon.empty()) << "item " << item->id << " has no icon";
        Name(named, icon, "the icon of item " + std::to_string(item->id));
    }
    for (int quality = 1; quality <= 4; ++quality) {
        Name(named, UIItemQuality::GetQuality(quality), "the frame of quality " + std::to_string(quality));
    }
    NameSceneParts(named);

    engine::Resources& resources = screen.GetEngine().GetResources();
    for (const auto& [picture, where] : named) {
        EXPECT_TRUE(resources.Load<engine::Sprite>(picture))
            << where << " names the picture \"" << picture
            << "\", which resources/Presentation does not hold";
    }

    const fs::path folder = resources.GetPresentationDirectory() / kInterfaceFolder;
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    std::vector<std::string> unnamed;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        fs::path relative = fs::relative(entry.path(), resources.GetPresentationDirectory());
        relative.replace_extension();
        if (!named.contains(relative.generic_string())) {
            unnamed.push_back(relative.generic_string());
        }
    }
    EXPECT_THAT(unnamed, testing::IsEmpty()) << "pictures under " << folder << " that nothing names";
}

} // namespace
