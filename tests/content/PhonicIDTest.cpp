/*
 * Pins down phonic identifiers as 64-bit masks with one bit for each phonic, and the records that
 * store them as text. Names belong to listed values, while combining masks yields nameless ones,
 * so equality has to rest on the value. The later tests take an identifier through a record's
 * constructor, saving and loading, where the text changes from hexadecimal to decimal.
 */
#include <gtest/gtest.h>

#include "content/Phonic.h"
#include "content/PhonicID.h"

namespace {

// 44 entries are None, the 42 phonics and All, whose value is the lowest 42 bits set.
TEST(PhonicIDTest, ListHoldsNoneTheFortyTwoPhonicsInOrderAndAll) {
    auto list = PhonicID::List();
    ASSERT_EQ(list.size(), 44u);
    EXPECT_EQ(list.front().Name(), "None");
    EXPECT_EQ(list.back().Value(), 0x3FFFFFFFFFF);
    // None takes index 0, so bit k sits at index k + 1: for k = 6, list[7] holds 0x40, which is
    // ck.
    for (int k = 0; k < PhonicID::Count; ++k) EXPECT_EQ(list[static_cast<size_t>(k) + 1].Value(), int64_t{1} << k);
    EXPECT_EQ(PhonicID::ck().Value(), 0x40);
    EXPECT_EQ(PhonicID::x().Value(), 0x80000000LL) << "bit 31 stays positive";
    EXPECT_EQ(PhonicID::or_().Name(), "or");
    EXPECT_EQ(PhonicID::ar().Value(), 0x20000000000LL);
    EXPECT_NE(PhonicID::oo(), PhonicID::ooo());
    EXPECT_NE(PhonicID::th(), PhonicID::thh());
}

// 0x3 is a valid mask of two phonics but not a listed value, so it is kept with an empty name
// instead of being refused.
TEST(PhonicIDTest, FromValueNamesListedValuesAndKeepsOthersNameless) {
    struct Case {
        int64_t value;
        std::string name;
    };
    for (const auto& [value, name] :
         std::vector<Case>{{0x80000000LL, "x"}, {0x3, ""}, {0, "None"}, {0x3FFFFFFFFFFLL, "All"}, {0x40, "ck"}}) {
        auto id = PhonicID::FromValue(value);
        EXPECT_EQ(id.Value(), value);
        EXPECT_EQ(id.Name(), name) << value;
    }
}

// Text that matches no name gives an absent reference, not None.
TEST(PhonicIDTest, FromStringMatchesNamesWithoutRegardToCase) {
    EXPECT_EQ(PhonicID::FromString("Ch"), PhonicRef(PhonicID::ch()));
    EXPECT_EQ(PhonicID::FromString("CK")->Name(), "ck");
    EXPECT_EQ(PhonicID::FromString("none")->Name(), "None");
    EXPECT_EQ(PhonicID::FromString("all")->Name(), "All");
    EXPECT_FALSE(PhonicID::FromString("oe"));
    EXPECT_FALSE(PhonicID::FromString(""));
}

// Even a result equal to a single phonic stays nameless: 0x3 & a equals PhonicID::a() in value,
// yet its name is empty.
TEST(PhonicIDTest, CombinedMasksHaveNoNameButCompareByValue) {
    auto sa = PhonicID::s() | PhonicID::a();
    EXPECT_EQ(sa.Name(), "");
    EXPECT_EQ(sa.Value(), 0x3);
    auto a = sa & PhonicID::a();
    EXPECT_EQ(a, PhonicID::a());
    EXPECT_EQ(a.Name(), "");
    EXPECT_EQ((PhonicRef() | PhonicID::t()).Value(), 0x4) << "an absent operand counts as None";
    EXPECT_EQ((PhonicID::t() & int64_t{0x5}).Value(), 0x4);
}

// An absent reference is neither equal nor unequal to 0, so `!= 0` alone is enough to test for a
// present, non-empty mask.
TEST(PhonicIDTest, AbsentIdentifiersCompareAsTheirOwnKind) {
    PhonicRef absent;
    EXPECT_TRUE(absent == PhonicRef());
    EXPECT_FALSE(absent == PhonicRef(PhonicID::None()));
    EXPECT_TRUE(absent != PhonicRef(PhonicID::None()));
    EXPECT_FALSE(absent == 0);
    EXPECT_FALSE(absent != 0);
    PhonicRef none = PhonicID::None();
    EXPECT_TRUE(none == 0);
    EXPECT_TRUE(PhonicRef(PhonicID::s()) != 0);
}

// "xyz" has no row and so shares the last row's id with "ar".
TEST(PhonicTest, DatabaseIdFollowsTheInventoryRowAndFallsBackToTheLast) {
    for (const auto& [name, id] : std::vector<std::pair<std::string, std::string>>{
             {"s", "p-2559"}, {"or", "p-2582"}, {"ar", "p-2600"}, {"xyz", "p-2600"}}) {
        Phonic record;
        record.name = name;
        EXPECT_EQ(record.DatabaseID(), id) << name;
    }
}

// The constructor reads "40" as hexadecimal, but the saved text is decimal, "64". BeforeSave must
// run before the text is read, and AfterLoad after it is set.
TEST(PhonicTest, ConstructorReadsHexAndSavingRoundTripsTheIdentifier) {
    Phonic ck("ck", "ck", false, "40");
    EXPECT_EQ(ck.phonicID.Name(), "ck");
    ck.BeforeSave();
    EXPECT_EQ(ck.phonicIDSerial, "64");
    Phonic loaded;
    loaded.phonicIDSerial = ck.phonicIDSerial;
    loaded.AfterLoad();
    EXPECT_EQ(loaded.phonicID.Name(), "ck");
    EXPECT_EQ(loaded.phonicID.Value(), 0x40);
}

}  // namespace
