// The profile record's text form.

#include "net/messages/PlayerData.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The expected text has six parts in a fixed order, and the fifth is 0 because the test leaves
// that field at its default.
TEST(PlayerDataTest, TextFormRoundTrip) {
    PlayerData data;
    data.mHeadIcon = "a";
    data.mExp = 5;
    data.mLevel = 2;
    data.mGameCurrency = 100;
    data.mPasswordCard = 3;
    data.mDoublePasswordCard = 9; // not part of the text
    EXPECT_EQ(data.SerializationToString(), "a,5,2,100,0,3");
    const auto back = PlayerData::DeserializeByString("a,5,2,100,0,3");
    EXPECT_EQ(back->mHeadIcon, "a");
    EXPECT_EQ(back->mExp, 5);
    EXPECT_EQ(back->mLevel, 2);
    EXPECT_EQ(back->mGameCurrency, 100);
    EXPECT_EQ(back->mPasswordCard, 3);
    // The 9 set above never reaches the text, so reading back gives the default.
    EXPECT_EQ(back->mDoublePasswordCard, 0);
    EXPECT_EQ(PlayerData().SerializationToString(), ",0,0,0,0,0");
}

TEST(PlayerDataTest, ShortAndOddTexts) {
    const auto one = PlayerData::DeserializeByString("a");
    EXPECT_EQ(one->mHeadIcon, "a");
    EXPECT_EQ(one->mExp, 0);
    // Parts missing at the end leave their fields at zero instead of refusing the text.
    const auto two = PlayerData::DeserializeByString("a,1");
    EXPECT_EQ(two->mExp, 1);
    EXPECT_EQ(two->mLevel, 0);
    // Level is the third part: "+7" reads as 7, and neither the spaces around earlier parts nor a
    // seventh part gets in the way.
    EXPECT_EQ(PlayerData::DeserializeByString(" x , -4 ,+7,0,0,0,extra")->mLevel, 7);
    EXPECT_EQ(PlayerData::DeserializeByString(std::nullopt)->mHeadIcon, "");
    EXPECT_EQ(PlayerData::DeserializeByString("")->mHeadIcon, "");
    // A head icon with a comma shifts the parts: "b" is no number.
    EXPECT_THROW(PlayerData::DeserializeByString("a,b,5,2,100,0,3"), std::invalid_argument);
    // Too large for 32 bits, and expected as invalid_argument, not the out_of_range that std::stoi
    // would throw.
    EXPECT_THROW(PlayerData::DeserializeByString("a,99999999999"), std::invalid_argument);
    // One sign at most.
    for (const char* text : {"a,+-5", "a,-+5", "a,++5", "a,--5", "a,+", "a,-", "a,+ 5"}) {
        EXPECT_THROW(PlayerData::DeserializeByString(text), std::invalid_argument) << text;
    }
}

} // namespace
