/*
 * Checks the catalogue of sets and phonics that ContentManager offers: lookups by id, mask or
 * name, the union of several sets, and random choice from a mask. A PhonicID is a bit mask, so a
 * set of six phonics has six bits and joining sets is an OR. The catalogue needs no fetched words,
 * so the manager gets an address with no word service behind it.
 */
#include "ContentTestSupport.h"

using content_test::ContentTest;

namespace {

class CatalogueTest : public ContentTest {
  protected:
    ContentManager& manager = AddManager("http://127.0.0.1:9/unused");
};

TEST_F(CatalogueTest, SetsAreFoundByIdWithNoneTakenAsTheFirstSet) {
    EXPECT_EQ(manager.GetSet(SetId::None)->id, SetId::satipn);
    EXPECT_EQ(manager.GetSet(SetId::goulfb)->Phonics().Value(), 0x3F000);
    EXPECT_FALSE(manager.GetSet(SetId::All));
    EXPECT_EQ(manager.GetSet(SetId::quouoiueerar)->Phonics().Value(), 0x3F000000000LL);
}

TEST_F(CatalogueTest, ContainedPhonicsAreTheUnionOfTheNamedSets) {
    // SetId values are flags as well: 5 is 1 + 4, the first and third sets, so 0x3F | 0x3F000 =
    // 0x3F03F.
    EXPECT_EQ(manager.GetContainedPhonics(static_cast<SetId>(5)).Value(), 0x3F03F);
    EXPECT_EQ(manager.GetContainedPhonics(SetId::All).Value(), PhonicID::AllValue);
    EXPECT_EQ(manager.GetContainedPhonics(SetId::None).Value(), 0x3F);
    manager.sets.clear();
    EXPECT_EQ(manager.GetContainedPhonics(SetId::All).Value(), 0);
}

TEST_F(CatalogueTest, PhonicsAreFoundByIdentifierOrExactName) {
    ASSERT_TRUE(manager.GetPhonic(PhonicRef(PhonicID::thh())));
    EXPECT_EQ(manager.GetPhonic(PhonicRef(PhonicID::thh()))->name, "thh");
    EXPECT_TRUE(manager.GetPhonic(PhonicRef(PhonicID::thh()))->italicise);
    EXPECT_EQ(manager.GetPhonic(PhonicRef(PhonicID::thh()))->displayedText, "th");
    EXPECT_FALSE(manager.GetPhonic(PhonicRef()));
    EXPECT_FALSE(manager.GetPhonic(PhonicRef(PhonicID::s() | PhonicID::a())));
    EXPECT_EQ(manager.GetPhonic(std::string("ck"))->phonicID, PhonicID::ck());
    EXPECT_FALSE(manager.GetPhonic(std::string("CK")));
}

TEST_F(CatalogueTest, RandomPhonicsComeFromTheMaskOnly) {
    EXPECT_FALSE(manager.GetRandomPhonic(PhonicID::None()));
    EXPECT_FALSE(manager.GetRandomPhonic(PhonicRef()));
    std::set<std::string> seen;
    // If both phonics are equally likely, 200 draws miss one of them with a chance of 2^-199.
    for (int i = 0; i < 200; ++i) seen.insert(manager.GetRandomPhonic(PhonicID::s() | PhonicID::ar())->name);
    EXPECT_EQ(seen, (std::set<std::string>{"s", "ar"}));
}

TEST_F(ContentTest, ASecondManagerRemovesItselfAndTheFirstSurvivesSceneChanges) {
    auto& first = AddManager("http://127.0.0.1:9/unused");
    // The object is kept, not the component, because the component is gone after the next frame.
    auto& secondObject = AddManager("http://127.0.0.1:9/unused").Object();
    host.RunFrames(1);
    EXPECT_EQ(ContentManager::Instance(), &first);
    EXPECT_EQ(secondObject.GetComponent<ContentManager>(), nullptr);
    EXPECT_TRUE(first.Object().IsPersistent());
}

}  // namespace
