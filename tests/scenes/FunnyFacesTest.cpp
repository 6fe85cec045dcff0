// The photo game headless, over the camera's moving test pattern: one press of the camera button
// gives two photos of the screen with the logo in them, shown as polaroids; the photos are gone
// once the game is, however it is left.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FacesPlay.h"
#include "SceneTest.h"
#include "host/anim/Animator.h"
#include "host/camera/CameraFeed.h"
#include "host/core/Log.h"
#include "host/ui/Image.h"
#include "host/ui/Picture.h"
#include "host/ui/ScreenCapture.h"
#include "host/ui/UiDriver.h"
#include "lesson/faces/FunnyFaces.h"
#include "lesson/faces/PhotoAlbum.h"

namespace {

namespace fs = std::filesystem;
using host::UiDriver;

const std::string& kCameraButton = FacesPlay::CameraButton;
const std::string& kNext = FacesPlay::Next;

// The logo's fill (#e0701f): nothing else on the screen is this orange.
bool IsLogoOrange(const uint8_t* pixel) {
    // Each channel may be up to 23 off, to either side: red 201 to 247, green 89 to 135, blue 8 to
    // 54. The bytes are widened to int before the subtraction, so a difference below zero reaches
    // abs intact.
    return std::abs(pixel[0] - 0xe0) < 24 && std::abs(pixel[1] - 0x70) < 24 && std::abs(pixel[2] - 0x1f) < 24;
}

// Walks the bytes four to a pixel and adds one for each match on the first three; the fourth is
// not looked at. The bound p + 3 keeps a whole pixel in range, so an empty picture counts 0.
int LogoPixels(const host::Picture& photo) {
    int count = 0;
    for (size_t p = 0; p + 3 < photo.Pixels().size(); p += 4) count += IsLogoOrange(&photo.Pixels()[p]);
    return count;
}

class FunnyFacesGame : public SceneTest {
  protected:
    // The scene has to be loaded before the search, as front() needs at least one FunnyFaces to be
    // found. The pointer is only borrowed from the scene, so tests that leave it copy the paths
    // they need first.
    FunnyFacesGame() {
        Load("FunnyFaces");
        faces = host::HostObject::FindObjectsOfType<FunnyFaces>().front();
    }

    // Worked out afresh from the current user at each call. The folder need not exist yet: one
    // test creates it and another puts a file in its place.
    fs::path ChildFolder() const { return host::Paths::DataDir() / UserManager::CurrentUser()->FolderName(); }
    bool Inviting() { return FacesPlay::Inviting(host, *faces); }
    // A failed ASSERT in the shared helper returns from the helper alone; the calling test carries
    // on with its own checks.
    void TakeBothPhotos() { FacesPlay::TakeBothPhotos(host, *faces); }

    FunnyFaces* faces = nullptr;
};

TEST_F(FunnyFacesGame, OnePressTakesTwoPhotosOfTheScreenWithTheLogoAndShowsThemAsPolaroids) {
    ASSERT_TRUE(Inviting());
    ASSERT_TRUE(faces->cameraTexture) << "the camera runs while the child is invited";
    EXPECT_TRUE(faces->cameraTexture->IsTestPattern());
    TakeBothPhotos();

    EXPECT_EQ(faces->photoCount, 2);
    ASSERT_FALSE(faces->pathA.empty());
    ASSERT_FALSE(faces->pathB.empty());
    EXPECT_NE(faces->pathA, faces->pathB);
    for (const std::string& path : {faces->pathA, faces->pathB}) {
        EXPECT_EQ(fs::path(path).parent_path(), ChildFolder());
        EXPECT_TRUE(PhotoAlbum::IsPhotoName(fs::path(path).filename().string())) << path;
        // 36 characters of hyphenated id (32 digits and 4 hyphens) and 4 for ".png".
        EXPECT_EQ(fs::path(path).filename().string().size(), 36u + 4u) << path;
        auto photo = host::Picture::Load(path);
        ASSERT_TRUE(photo) << path << " is a PNG";
        EXPECT_EQ(photo->Width(), 1280);
        EXPECT_EQ(photo->Height(), 720);
        // A low bar: 2000 of the 921,600 pixels in a 1280 by 720 photo, about 0.2 per cent.
        EXPECT_GT(LogoPixels(*photo), 2000) << "the logo is in the picture";
    }
    EXPECT_EQ(faces->polaroidA->GetPicture(), faces->photoA);
    EXPECT_EQ(faces->polaroidB->GetPicture(), faces->photoB);
    EXPECT_FALSE(faces->cameraTexture) << "the camera stops once the photos are shown";
    EXPECT_FALSE(UiDriver::IsVisible(kCameraButton)) << "one press, two photos";
    EXPECT_TRUE(faces->logoAnimator->GetBool("Hide")) << "the logo leaves the screen after the photos";
}

// Nothing can be saved in the child's folder (a full disk acts alike): the polaroids still show the
// two poses as they were taken, and the log says so once.
TEST_F(FunnyFacesGame, PhotosThatCannotBeSavedStillShowThePosesAndAreLoggedOnce) {
    // Opening the stream makes a plain file at the folder's own path, so no folder can be made
    // there. This has to come before the first photo, while the path is still free.
    std::ofstream(ChildFolder()) << "a file where the child's folder should be";
    host::LogCapture log;
    TakeBothPhotos();
    for (const auto& photo : {faces->photoA, faces->photoB}) {
        ASSERT_TRUE(photo) << "an empty frame";
        EXPECT_EQ(photo->Width(), 1280);
        EXPECT_GT(LogoPixels(*photo), 2000) << "the pose with the logo";
    }
    EXPECT_EQ(faces->polaroidA->GetPicture(), faces->photoA);
    EXPECT_EQ(faces->polaroidB->GetPicture(), faces->photoB);
    const std::string all = log.All();
    const std::string line = "Funny faces: the photos cannot be saved";
    const auto first = all.find(line);
    ASSERT_NE(first, std::string::npos) << all;
    // The second search starts one character past the first match, so it finds only a further copy
    // of the line.
    EXPECT_EQ(all.find(line, first + 1), std::string::npos) << "logged once";
    EXPECT_TRUE(fs::is_regular_file(ChildFolder())) << "nothing was written in its place";
}

TEST_F(FunnyFacesGame, NextDeletesBothPhotosAndFadesToTheOutro) {
    TakeBothPhotos();
    const std::string a = faces->pathA, b = faces->pathB;
    ASSERT_TRUE(fs::exists(a) && fs::exists(b));
    const auto pressed = UiDriver::Click(kNext);
    ASSERT_TRUE(pressed) << pressed.reason;
    // The test runs no frames of its own between the press and these checks: the photos have to go
    // with the press, not with the change of scene.
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_TRUE(RunUntilScene("PhonicsOutro", 5));
    // Stricter than the two checks above, since a half-written leftover under another name would
    // fail it too. The folder itself must remain, as is_empty throws on a missing path.
    EXPECT_TRUE(fs::is_empty(ChildFolder()));
}

TEST_F(FunnyFacesGame, NextBeforeAnyPhotoDeletesNothingAndGoesOn) {
    ASSERT_TRUE(Inviting());
    const fs::path other = ChildFolder() / "s.png";
    // No photo has been taken to bring the folder about, and a stream does not create missing
    // folders.
    fs::create_directories(ChildFolder());
    std::ofstream(other) << "a word picture";
    ASSERT_TRUE(UiDriver::Click(kNext));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(RunUntilScene("PhonicsOutro", 5));
}

TEST_F(FunnyFacesGame, LeavingMidGameStillDeletesThePhotoJustTaken) {
    ASSERT_TRUE(Inviting());
    ASSERT_TRUE(UiDriver::Click(kCameraButton));
    // Just after the first snapshot was asked for: the file may still be being written.
    ASSERT_TRUE(host.RunUntil([&] { return !faces->pathA.empty(); }, 30));
    host.RunFrames(1);
    const std::string a = faces->pathA;
    Load("Title");
    host.RunFrames(1);
    // Flushed before looking, since a write still under way could otherwise put the file there
    // after the checks had passed.
    host::ScreenCapture::Flush();
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::is_empty(ChildFolder()));
}

TEST_F(FunnyFacesGame, WithoutPosesThereIsNoPhotoButTheGameStillReachesItsEnd) {
    // Emptied after the scene has loaded but before the press, so the round starts with no pose to
    // photograph.
    faces->animationTriggers.clear();
    ASSERT_TRUE(Inviting());
    ASSERT_TRUE(UiDriver::Click(kCameraButton));
    // Virtual time is enough here, unlike in TakeBothPhotos, because no photo is encoded in real
    // time.
    ASSERT_TRUE(host.RunUntil([&] { return faces->polaroidAnimator->GetBool("Show"); }, 90));
    EXPECT_EQ(faces->photoCount, 0);
    EXPECT_TRUE(UiDriver::IsVisible(kNext));
}

TEST(FunnyFacesCamera, TheLastCameraFacingTheChildIsChosenElseTheDefault) {
    using Devices = std::vector<host::CameraDevice>;
    // The flag marks a camera that faces the child, and an empty name stands for the default. With
    // front, back and selfie in that order, front matches first but selfie, the later match, wins.
    const struct {
        Devices devices;
        std::string chosen;
    } cases[] = {
        {{}, ""},
        {{{"back", false}}, ""},
        {{{"back", false}, {"front", true}}, "front"},
        {{{"front", true}, {"back", false}, {"selfie", true}}, "selfie"},
    };
    for (const auto& c : cases) EXPECT_EQ(FunnyFaces::ChooseCamera(c.devices), c.chosen);
}

// A crash can leave photos (whole or half written) behind; the next start deletes them and nothing else.
TEST_F(SceneTest, LeftoverPhotosAreDeletedAndNothingElse) {
    const fs::path mia = host::Paths::DataDir() / "Mia";
    const fs::path leo = host::Paths::DataDir() / "Leo";
    fs::create_directories(mia);
    fs::create_directories(leo);
    // One finished photo and one caught mid-write, whose name has a leading dot and a ".tmp-"
    // ending after ".png".
    const std::vector<fs::path> photos = {mia / "0f8fad5b-d9cb-469f-a165-70867728950e.png",
                                          leo / ".7c9e6679-7425-40de-944b-e07fc1f90ae7.png.tmp-a1B2c3"};
    // Each is spared for its own reason: two names that are not ids, an id in capitals, and a
    // proper photo name lying directly in the data folder instead of a child's.
    const std::vector<fs::path> kept = {mia / "s.png", mia / "sat.wav",
                                        leo / "0F8FAD5B-D9CB-469F-A165-70867728950E.png",
                                        host::Paths::DataDir() / "0f8fad5b-d9cb-469f-a165-70867728950e.png"};
    for (const auto& file : photos) std::ofstream(file) << "x";
    for (const auto& file : kept) std::ofstream(file) << "x";
    EXPECT_EQ(PhotoAlbum::DeleteLeftovers(), 2);
    for (const auto& file : photos) EXPECT_FALSE(fs::exists(file)) << file;
    for (const auto& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
}

TEST_F(SceneTest, OnlyPhotosInsideTheDataFolderAreEverDeleted) {
    // Has a valid photo name, so only its place can save it from deletion.
    const fs::path outside = dir.Path() + "/0f8fad5b-d9cb-469f-a165-70867728950e.png";
    const fs::path recording = host::Paths::DataDir() / "Mia" / "sat.wav";
    fs::create_directories(recording.parent_path());
    std::ofstream(outside) << "x";
    std::ofstream(recording) << "x";
    PhotoAlbum::Delete(outside);
    // "Mia/.." cancels out and the second ".." climbs above the starting folder, so the path has
    // to be resolved before it is judged. The Mia folder made above lets the route exist on disk.
    PhotoAlbum::Delete("Mia/../../0f8fad5b-d9cb-469f-a165-70867728950e.png");
    // The reverse case: inside the data folder, but not named as a photo.
    PhotoAlbum::Delete(recording);
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(recording));
}

}  // namespace
