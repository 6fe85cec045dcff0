/*
 * Checks that redrawing only the changed parts of a frame gives the same pixels as drawing it
 * whole. The UI is drawn into a DrawList, which records the calls for a target; ChangesFrom
 * compares two recordings and returns areas, and Replay draws the recording within them. Each
 * result is compared byte for byte with the UI drawn straight to a second target. The order
 * matters: the earlier frame has to be on the target before the areas of the later one are
 * replayed over it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/backend/HeadlessHost.h"
#include "host/backend/OffscreenTarget.h"
#include "host/core/HostObject.h"
#include "host/ui/Canvas.h"
#include "host/ui/DrawList.h"
#include "host/ui/Image.h"
#include "host/ui/Picture.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "host/ui/UiSystem.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

// A picture of stripes, so a picture drawn a pixel off shows.
std::shared_ptr<host::Picture> Stripes(bool opaque) {
    auto picture = host::Picture::Create(16, 16);
    auto& pixels = picture->Pixels();
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // Every third pixel in memory order is dark. As 16 leaves a remainder of 1 when divided by
        // 3, each row is shifted against the one above and the stripes run diagonally, so a shift
        // in either direction shows.
        const bool dark = (i / 4) % 3 == 0;
        pixels[i] = dark ? 20 : 230;
        pixels[i + 1] = 120;
        pixels[i + 2] = dark ? 200 : 40;
        pixels[i + 3] = opaque ? 255 : 200;
    }
    // The flag matches the alpha written above, 255 or 200. A picture marked opaque lets the list
    // leave out what lies under it, which would be wrong for a translucent one.
    picture->SetOpaque(opaque);
    return picture;
}

// A small screen: a backdrop, a picture, a label and a panel, each of which a case changes.
struct Screen {
    Screen() {
        host::Canvas::SetScreenSize(kWidth, kHeight);
        auto& canvas = host::UiFactory::CreateCanvas("Canvas");
        // The reference size equals the screen, so one unit of the layout is one pixel and the
        // positions below can be read as pixels.
        canvas.referenceResolution = {kWidth, kHeight};
        backdrop = &host::UiFactory::CreateImage(canvas.Object(), "Backdrop", host::Color::FromBytes(90, 160, 220));
        backdrop->Rect().Stretch();
        picture = &host::UiFactory::CreateImage(canvas.Object(), "Picture");
        picture->SetPicture(Stripes(false));
        picture->Rect().Anchor({0.5f, 0.5f}, {-60, 0}, {64, 64});
        label = &host::UiFactory::CreateText(canvas.Object(), "Label", "Mia", 24);
        label->Rect().Anchor({0.5f, 0.5f}, {60, 30}, {120, 40});
        panel = &host::UiFactory::CreateImage(canvas.Object(), "Panel", host::Color::FromBytes(250, 220, 120));
        panel->Rect().Anchor({0.5f, 0.5f}, {60, -40}, {100, 50});
    }

    host::HeadlessHost host;
    host::Image* backdrop = nullptr;
    host::Image* picture = nullptr;
    host::Text* label = nullptr;
    host::Image* panel = nullptr;
};

// Records the current UI without showing it; the target changes only on Replay. Replay takes no
// target of its own and draws to the one given here, so that target must outlive the list.
std::unique_ptr<host::DrawList> Record(host::Renderer& target) {
    auto list = std::make_unique<host::DrawList>(target);
    host::UiSystem::Draw(*list);
    return list;
}

// Compares exactly, with no tolerance, so a single blended edge that differs fails the test.
bool SamePixels(const host::Picture& a, const host::Picture& b) {
    return a.Pixels() == b.Pixels();
}

struct Change {
    const char* what;
    std::function<void(Screen&)> make;
};

// A frame drawn only where it differs, over the frame shown before it, has exactly the pixels of the
// same frame drawn whole; and where nothing visible changed nothing is drawn at all.
TEST(DrawList, DrawingOnlyTheChangedAreasGivesTheFrameDrawnWhole) {
    const std::vector<Change> changes = {
        {"a picture moved", [](Screen& s) { s.picture->Rect().anchoredPosition.x += 7; }},
        {"a picture turned", [](Screen& s) { s.picture->Rect().rotation = 20; }},
        {"a colour changed", [](Screen& s) { s.panel->color = host::Color::FromBytes(200, 60, 60); }},
        {"a text changed", [](Screen& s) { s.label->text = "Leo and Ava"; }},
        {"a panel shown over the rest",
         [](Screen& s) {
             // Added to the panel's parent after the other widgets, so it lies over them.
             auto& cover = host::UiFactory::CreateImage(*s.panel->Object().Parent(), "Cover");
             cover.SetPicture(Stripes(true));
             cover.Rect().Anchor({0.5f, 0.5f}, {0, 0}, {200, 120});
         }},
        {"a widget hidden", [](Screen& s) { s.label->Object().SetActive(false); }},
        {"a picture's pixels changed in place",
         [](Screen& s) {
             s.picture->GetPicture()->Pixels()[0] = 0;
             // The image still holds the same picture object, so a change inside its pixels has to
             // be announced.
             s.picture->PictureChanged();
         }},
    };
    for (const Change& change : changes) {
        // A new screen for each change, so changes don't add up from case to case.
        Screen screen;
        host::OffscreenTarget shown(kWidth, kHeight), whole(kWidth, kHeight);
        auto before = Record(shown.Draw());
        before->Replay(before->Everything());

        change.make(screen);
        auto after = Record(shown.Draw());
        // The areas have to cover both where something was and where it is now. A moved or hidden
        // widget would otherwise leave its old pixels behind.
        const auto areas = after->ChangesFrom(*before);
        EXPECT_FALSE(areas.empty()) << change.what;
        after->Replay(areas);
        // The reference is drawn directly, without a DrawList, so a mistake in recording or
        // replaying can't affect both sides.
        host::UiSystem::Draw(whole.Draw());
        EXPECT_TRUE(SamePixels(*shown.Capture(), *whole.Capture())) << change.what;
        for (const auto& area : areas) {
            // Three quarters of 320 * 180 is 43200 pixels. The largest change, the 200 * 120
            // cover, needs 24000, so an area above the limit means that nearly the whole frame was
            // redrawn for a small change.
            EXPECT_LT(area.width * area.height, kWidth * kHeight * 0.75f) << change.what << ": drawn nearly whole";
        }
    }
}

TEST(DrawList, AFrameThatMovesNothingByHalfAPixelChangesNothing) {
    Screen screen;
    host::OffscreenTarget target(kWidth, kHeight);
    auto before = Record(target.Draw());
    EXPECT_TRUE(Record(target.Draw())->ChangesFrom(*before).empty());
    screen.picture->Rect().anchoredPosition.x += 0.3f;
    EXPECT_TRUE(Record(target.Draw())->ChangesFrom(*before).empty());
    // The comparison is with the frame that was shown, not with the last recording. Two moves of
    // 0.3 add up to 0.6 and count, whereas comparing each with the one before would never redraw a
    // slow movement.
    screen.picture->Rect().anchoredPosition.x += 0.3f;  // 0.6 from what is shown
    EXPECT_FALSE(Record(target.Draw())->ChangesFrom(*before).empty());
}

TEST(DrawList, AnOpaquePictureOverAnAreaHidesWhatIsUnderItFromTheReplay) {
    Screen screen;
    // Created last and stretched over the whole canvas, so it covers each widget of the screen.
    auto& feed = host::UiFactory::CreateImage(*screen.panel->Object().Parent(), "Feed");
    feed.SetPicture(Stripes(true));
    feed.Rect().Stretch();
    host::OffscreenTarget target(kWidth, kHeight), whole(kWidth, kHeight);
    auto list = Record(target.Draw());
    // Under the opaque picture, nothing of the screen before may show, not even the background.
    target.Draw().Clear(host::Color::FromBytes(255, 0, 255));
    list->Replay(list->Everything());
    // Here the hidden widgets are drawn as well and then covered, which must give the same pixels
    // as the replay.
    host::UiSystem::Draw(whole.Draw());
    EXPECT_TRUE(SamePixels(*target.Capture(), *whole.Capture()));
}

}  // namespace
