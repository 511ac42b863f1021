#include "gamedata/ItemCsv.h"

#include "TableFixture.h"
#include "gamedata/FragmentCsv.h"
#include "gamedata/TableState.h"

#include <gmock/gmock.h>

namespace {

class ItemCsvTest : public TableFixture {
protected:
    void SetItems(std::string rows) {
        SetFile("PlayerData/Item.csv", "\"ID\",\"名字\",\"大类\",\"品质\"\n" + rows);
    }
};

std::vector<int> IdsOf(const std::vector<const ItemCsv::ItemData*>& rows) {
    std::vector<int> ids;
    for (const auto* row : rows) {
        ids.push_back(row->id);
    }
    return ids;
}

} // namespace

TEST_F(ItemCsvTest, LooksItemsUpByIdAndExactNameFirstRowWinning) {
    SetItems("1,\"游戏币\",\"游戏币\",\"无\"\n"
             "\"#heroes\",,,\n"
             "1001,\"KillerX\",\"英雄\",\"绿色\"\n"
             "1001,\"Second\",\"英雄\",\"蓝色\"\n"
             "2001,\"Rifle\",\"武器\",\"蓝色\"\n"
             "3001,\"Rifle\",\"武器\",\"绿色\"\n");
    ASSERT_NE(ItemCsv::GetItemData(1001), nullptr);
    EXPECT_EQ(ItemCsv::GetItemData(1001)->name, "KillerX");
    EXPECT_EQ(ItemCsv::GetItemData(1001)->category, ItemCategory::英雄);
    EXPECT_EQ(ItemCsv::GetItemData(1001)->quality, ItemQuality::绿色);
    EXPECT_EQ(ItemCsv::GetItemData(7), nullptr);

    ASSERT_NE(ItemCsv::GetItemData("Rifle"), nullptr);
    EXPECT_EQ(ItemCsv::GetItemData("Rifle")->id, 2001);
    EXPECT_EQ(ItemCsv::GetItemData("rifle"), nullptr);
    EXPECT_EQ(ItemCsv::GetItemData("Second")->id, 1001);
    EXPECT_EQ(ItemCsv::GetItemData(3001)->name, "Rifle");
    EXPECT_THAT(IdsOf(ItemCsv::GetAllItemData()), testing::ElementsAre(1, 1001, 1001, 2001, 3001));
}

TEST_F(ItemCsvTest, ColumnsMayStandInAnyOrderAndCellsMayBeEmpty) {
    SetFile("PlayerData/Item.csv", "\"品质\",\"名字\",\"ID\",\"大类\"\n"
                                   "\"紫色\",,3003,\"碎片\"\n");
    const ItemCsv::ItemData* item = ItemCsv::GetItemData(3003);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->name, "");
    EXPECT_EQ(item->category, ItemCategory::碎片);
    EXPECT_EQ(item->quality, ItemQuality::紫色);
}

TEST_F(ItemCsvTest, AnUnknownCategoryOrQualityKeepsTheRowWithItsDefaultAndIsLogged) {
    SetItems("5,\"Odd\",\"金币\",\"金色\"\n"
             "6,\"Blank\",,\"蓝色\"\n");
    const ItemCsv::ItemData* odd = ItemCsv::GetItemData(5);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->category, ItemCategory::游戏币);
    EXPECT_EQ(odd->quality, ItemQuality::无);
    ASSERT_NE(ItemCsv::GetItemData(6), nullptr);
    EXPECT_EQ(ItemCsv::GetItemData(6)->quality, ItemQuality::蓝色);
    EXPECT_EQ(log.Count(Util::LogLevel::异常, "金币"), 1);
    EXPECT_EQ(log.Count(Util::LogLevel::异常, "金色"), 1);
    EXPECT_EQ(log.Count(Util::LogLevel::异常), 3);
}

TEST_F(ItemCsvTest, IdsByCategoryComeInFileOrderAsTheCallersOwnList) {
    SetItems("4002,\"b\",\"碎片\",\"蓝色\"\n"
             "1001,\"h\",\"英雄\",\"蓝色\"\n"
             "4001,\"a\",\"碎片\",\"蓝色\"\n");
    std::vector<int> fragments = ItemCsv::GetItemIdsByCategory(ItemCategory::碎片);
    EXPECT_THAT(fragments, testing::ElementsAre(4002, 4001));
    fragments.clear();
    EXPECT_THAT(ItemCsv::GetItemIdsByCategory(ItemCategory::碎片), testing::ElementsAre(4002, 4001));
    EXPECT_TRUE(ItemCsv::GetItemIdsByCategory(ItemCategory::广告).empty());
}

TEST_F(ItemCsvTest, AnUnknownLabelFailsTheTableForGood) {
    SetFile("PlayerData/Item.csv", "\"ID\",\"名字\",\"大类\",\"品质\",\"价格\"\n1,\"a\",\"钻石\",\"无\",5\n");
    EXPECT_EQ(ThrownMessage([] { ItemCsv::GetItemData(1); }), "未知标签 价格");
    // Mending the file does not bring the class back: the failure is kept.
    SetItems("1,\"a\",\"钻石\",\"无\"\n");
    EXPECT_EQ(ThrownMessage([] { ItemCsv::GetAllItemData(); }), "未知标签 价格");
}

TEST_F(ItemCsvTest, AMalformedIdFailsTheTable) {
    SetItems("x1,\"a\",\"钻石\",\"无\"\n");
    EXPECT_THAT(ThrownMessage([] { ItemCsv::GetItemData(1); }), testing::HasSubstr("非法起始符号x"));
    TableStateBase::ResetAll();
    SetItems("1a,\"a\",\"钻石\",\"无\"\n");
    EXPECT_THROW(ItemCsv::GetItemData(1), std::invalid_argument);
}

TEST_F(ItemCsvTest, AMissingOrEmptyCatalogueFailsTheTableNamingTheFile) {
    const std::string expected = "the table \"PlayerData/Item.csv\" holds no items";
    for (const char* text : {"", "\"ID\",\"名字\",\"大类\",\"品质\"\n", "\"#nothing yet\",,,\n"}) {
        TableStateBase::ResetAll();
        SetFile("PlayerData/Item.csv", text);
        EXPECT_EQ(ThrownMessage([] { ItemCsv::GetItemData(1); }), expected) << "file: " << text;
        EXPECT_EQ(ThrownMessage([] { ItemCsv::GetItemIdsByCategory(ItemCategory::英雄); }), expected);
    }
    TableStateBase::ResetAll();
    RemoveFile("PlayerData/Item.csv");
    EXPECT_EQ(ThrownMessage([] { ItemCsv::GetItemData("游戏币"); }), expected);
}

TEST_F(ItemCsvTest, FragmentsMapBothWays) {
    SetFile("PlayerData/Fragment.csv", "\"碎片id\",\"物品id\"\n"
                                       "3001,1001\n"
                                       "\"#weapons\",\n"
                                       "4001,2001\n");
    EXPECT_EQ(FragmentCsv::GetFragmentId(1001), 3001);
    EXPECT_EQ(FragmentCsv::GetFragmentId(2001), 4001);
    EXPECT_EQ(FragmentCsv::GetFragmentId(1), 0);
    EXPECT_EQ(FragmentCsv::GetItemId(4001), 2001);
    EXPECT_EQ(FragmentCsv::GetItemId(1001), -1);
}

TEST_F(ItemCsvTest, AFragmentListedTwiceFailsTheFragmentTable) {
    SetFile("PlayerData/Fragment.csv", "\"物品id\",\"碎片id\"\n1001,3001\n1002,3001\n");
    EXPECT_THAT(ThrownMessage([] { FragmentCsv::GetItemId(3001); }), testing::HasSubstr("3001"));
    EXPECT_THROW(FragmentCsv::GetFragmentId(1001), std::invalid_argument);
}

TEST_F(ItemCsvTest, AMissingFragmentFileAnswersNone) {
    EXPECT_EQ(FragmentCsv::GetFragmentId(1001), 0);
    EXPECT_EQ(FragmentCsv::GetItemId(3001), -1);
}
