#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include "host/backend/FontLibrary.h"
#include "host/backend/HeadlessHost.h"

namespace {

// Characters Andika lacks are drawn from the fallback faces instead of as empty boxes.
TEST(FontFallback, EveryScriptOfTheTableHasAFace) {
    host::HeadlessHost host;
    for (char32_t c : {U'a', U'é', U'✓', U'☺', U'ب', U'ק', U'क', U'∑', U'に', U'中'}) {
        const int face = host::FontLibrary::FaceFor(c, false, false, 32);
        TTF_Font* font = host::FontLibrary::Get(false, false, 32, face);
        ASSERT_TRUE(font) << static_cast<uint32_t>(c);
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, c)) << "no face has U+" << std::hex << static_cast<uint32_t>(c);
    }
    // Latin stays in the family's own face; Arabic comes from a fallback.
    EXPECT_EQ(host::FontLibrary::FaceFor(U'é', false, false, 32), 0);
    EXPECT_GT(host::FontLibrary::FaceFor(U'ب', false, false, 32), 0);
}

}  // namespace
