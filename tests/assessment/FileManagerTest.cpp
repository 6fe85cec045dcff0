/*
 * Checks how clips are written to, read from and deleted in the data folder, using real files and
 * the log as evidence. The fixture's Load(), Save() and Delete() wrap the event-based calls: they
 * subscribe, make the call, run frames until the answer is due and unsubscribe again. Load() and
 * Save() also check that no answer arrives inside the call itself. The tests cover trimming, names
 * and addresses that point outside the folder, damaged files, a relative data folder and the
 * single instance.
 */
#include <filesystem>
#include <fstream>

#include "RecorderTestSupport.h"
#include "assessment/KYFileManager.h"
#include "assessment/SavWav.h"
#include "host/core/Log.h"

namespace {

using KrelbyLabs::KYFileManager;
namespace fs = std::filesystem;

class FileManagerTest : public assessment_test::AudioClientTest {
  protected:
    // Loads `fileName` and runs frames until an answer; the answer's text, or "loaded".
    std::string Load(const std::string& relativePath, const std::string& fileName) {
        std::string answer;
        auto ok = KYFileManager::OnFileLoadSuccess.Subscribe([&](auto clip, const std::string& s) {
            loaded = clip;
            answer = "loaded" + s;
        });
        auto failed = KYFileManager::OnFileLoadFailed.Subscribe([&](const std::string& s) { answer = s; });
        KYFileManager::LoadFile(relativePath, fileName);
        // No frame has run since LoadFile(), so a non-empty answer here would mean that a handler
        // was called from inside the call.
        EXPECT_TRUE(answer.empty()) << "answers in a later frame";
        host.RunUntilReal([&] { return !answer.empty(); }, 10);
        // Both handlers capture `answer`, a local, by reference. They have to be gone before this
        // function returns, or a later load would write into a dead variable.
        KYFileManager::OnFileLoadSuccess.Unsubscribe(ok);
        KYFileManager::OnFileLoadFailed.Unsubscribe(failed);
        return answer;
    }

    // Saves and runs the frame that hears the answer; the address reported, or "".
    std::string Save(const std::shared_ptr<host::AudioClip>& clip, const std::string& user, const std::string& name,
                     bool trim = true, int start = 0, float duration = 0) {
        std::string address;
        auto handle = KYFileManager::OnFileSaved.Subscribe([&](const std::string& s) { address = s; });
        KYFileManager::SaveFile(clip, user, name, trim, start, duration);
        EXPECT_TRUE(address.empty()) << "answers in a later frame";
        // A single frame is enough for the saved event. If no answer came, the address stays empty
        // and the caller's comparison fails.
        host.RunFrames(1);
        KYFileManager::OnFileSaved.Unsubscribe(handle);
        return address;
    }

    // Deletes and runs a frame, by which the writer has done it.
    void Delete(const std::string& path) {
        KYFileManager::DeleteFile(path);
        host.RunFrames(1);
    }

    std::shared_ptr<host::AudioClip> loaded;
};

TEST_F(FileManagerTest, SavesTrimmedAndReportsTheAddressInTheNextFrame) {
    host::LogCapture log;
    auto clip = host::AudioClip::FromSamples("rec", Level(3, 0.5f), 1, Rate);
    std::string address = Save(clip, "Ann", "s");
    const std::string path = DataDir() + "/Ann/s";
    EXPECT_EQ(address, "file://" + path + ".wav");
    // A 44-byte header is followed by two bytes per sample. Three seconds at 16000 samples a
    // second are 48000, and the trimmed save writes one fewer: 44 + 2 * 47999 = 96042 bytes.
    EXPECT_EQ(fs::file_size(path + ".wav"), 44u + 2 * 47999);
    EXPECT_TRUE(log.Contains("File manager: Saving audio clip to Ann"));
    EXPECT_TRUE(log.Contains("File manager: File saved to " + path));
    ASSERT_FALSE(KrelbyLabs::KrelbyManager::Log().empty());
    EXPECT_NE(KrelbyLabs::KrelbyManager::Log().back().find("] File manager: File saved to "), std::string::npos);
}

TEST_F(FileManagerTest, DurationAndStartChooseTheSpanThatIsTrimmed) {
    // One second at 0.5 followed by two at 0.25, so the level of the first saved sample shows
    // where the cut began.
    std::vector<float> samples = Level(1, 0.5f);
    auto tail = Level(2, 0.25f);
    samples.insert(samples.end(), tail.begin(), tail.end());
    auto clip = host::AudioClip::FromSamples("rec", samples, 1, Rate);
    Save(clip, "Ann", "span", true, Rate, 1.5f);
    auto view = assessment_test::ReadWithSndfile(DataDir() + "/Ann/span.wav");
    // The start counts samples and the duration seconds. Starting at Rate skips the loud second,
    // and 1.5 seconds are Rate * 3 / 2 frames, less the one that trimming drops.
    EXPECT_EQ(view.frames, Rate * 3 / 2 - 1);
    EXPECT_NEAR(view.samples.front(), 0.25, 1e-3);

    Save(clip, "Ann", "whole", false, Rate, 1.5f);
    // With trimming off, start and duration have no effect and all three seconds are written.
    EXPECT_EQ(assessment_test::ReadWithSndfile(DataDir() + "/Ann/whole.wav").frames, 3 * Rate);

    // A duration of 100 seconds runs past the end of the clip, so the span stops at the last
    // sample instead of reading beyond it.
    Save(clip, "Ann", "clamped", true, 0, 100.0f);
    EXPECT_EQ(assessment_test::ReadWithSndfile(DataDir() + "/Ann/clamped.wav").frames, 3 * Rate - 1);
}

TEST_F(FileManagerTest, NamesThatWouldClimbOutStayInTheDataFolder) {
    auto clip = host::AudioClip::FromSamples("rec", Level(0.1, 0.5f), 1, Rate);
    for (const auto& [user, item] : std::vector<std::pair<std::string, std::string>>{
             {"../../outside", "cat"}, {"..", "cat"}, {"Ann", "../../../cat"}, {"/etc", "passwd"}}) {
        std::string address = Save(clip, user, item);
        ASSERT_TRUE(address.starts_with("file://" + DataDir() + "/")) << address;
        fs::path file = address.substr(7);
        EXPECT_TRUE(fs::exists(file)) << address;
        // Both sides are resolved first, so ".." parts and links cannot hide an escape that the
        // plain text comparison above would miss. rfind() with position 0 tests for a prefix.
        EXPECT_EQ(fs::weakly_canonical(file).string().rfind(fs::weakly_canonical(DataDir()).string(), 0), 0u)
            << address;
    }
    EXPECT_FALSE(fs::exists(dir.Path() + "/outside"));
}

TEST_F(FileManagerTest, LoadsBackWhatItSaved) {
    auto noise = Noise(2.0, 0.5);
    auto clip = host::AudioClip::FromSamples("rec", noise, 1, Rate);
    std::string address = Save(clip, "Ann", "noise", false);
    host::LogCapture log;
    ASSERT_EQ(Load("", address), "loaded");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Frequency(), Rate);
    EXPECT_EQ(loaded->Channels(), 1);
    ASSERT_EQ(loaded->Samples(), static_cast<int>(noise.size()));
    // Samples pass through 16-bit integers, so they come back rounded. The tolerance is two steps
    // of that scale, about 0.00006.
    for (size_t i = 0; i < noise.size(); ++i) ASSERT_NEAR(loaded->Data()[i], noise[i], 2.0 / 32767) << i;
    EXPECT_TRUE(log.Contains("File manager: Loading file at path " + address));
    EXPECT_TRUE(log.Contains("File manager: Audio clip at " + address + " loaded, duration 2"));

    // Relative to the data folder, with the relative path joined in front.
    ASSERT_EQ(Load("Ann", "noise.wav"), "loaded");
}

TEST_F(FileManagerTest, MissingFileReportsThePlatformError) {
    host::LogCapture log;
    std::string answer = Load("", "file://" + DataDir() + "/nobody/none.wav");
    EXPECT_NE(answer.find("No such file or directory"), std::string::npos) << answer;
    EXPECT_TRUE(log.Contains("File manager: File not loaded - " + answer));
    EXPECT_EQ(loaded, nullptr);
}

TEST_F(FileManagerTest, DamagedFilesAreNotAudioFilesAndSayWhy) {
    const std::string good = zibbo::testsupport::SpeechFixture::WavBytes(std::vector<int16_t>(400, 3000), Rate);
    std::string adpcm = good;
    // Byte 20 begins the format tag of a plain WAV header, where 1 means PCM. Only this byte
    // changes, so the refusal must come from the encoding and not from the structure.
    adpcm[20] = 2;
    std::string oversized = good;
    // 400 two-byte samples make a data size of 800, or 0x0320, stored low byte first from byte 40.
    // Changing byte 41 to 0x7f turns it into 0x7f20, which is 32544 bytes.
    oversized[41] = 0x7f;  // the data chunk claims far more than the file holds
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"truncated", good.substr(0, 300), "truncated"},
        {"adpcm", adpcm, "unsupported encoding 2"},
        {"oversized", oversized, "truncated"},
        {"garbage", std::string(500, '\x13'), "not a RIFF/WAVE file"},
        {"empty", "", "too short"},
    };
    fs::create_directories(DataDir() + "/bad");
    for (const auto& [name, bytes, reason] : cases) {
        std::string path = DataDir() + "/bad/" + name + ".wav";
        std::ofstream(path, std::ios::binary) << bytes;
        host::LogCapture log;
        EXPECT_EQ(Load("", "file://" + path), "File at file://" + path + " is not an audio file") << name;
        EXPECT_TRUE(log.Contains("File manager: File at path file://" + path + " is not an audio file")) << name;
        // The listener gets the same general message for every kind of damage. The particular
        // reason appears only in the log, so it is checked there.
        EXPECT_TRUE(log.Contains(reason)) << name << ": " << log.All();
        EXPECT_EQ(loaded, nullptr) << name;
    }
}

TEST_F(FileManagerTest, AnAddressOutsideTheDataFolderIsRefusedInALaterFrame) {
    const std::string outside = dir.Path() + "/outside.wav";
    std::ofstream(outside, std::ios::binary)
        << zibbo::testsupport::SpeechFixture::WavBytes(std::vector<int16_t>(400, 3000), Rate);
    std::string answer = Load("", "file://" + outside);
    EXPECT_EQ(answer, "Path file://" + outside + " is outside the data folder");
    EXPECT_EQ(loaded, nullptr);
}

TEST_F(FileManagerTest, ARelativeDataFolderIsNotNestedInItself) {
    // The working folder belongs to the whole process. The destructor puts it back even when an
    // ASSERT leaves the test early, so later tests are not affected.
    struct WorkingFolder {
        fs::path previous = fs::current_path();
        ~WorkingFolder() { fs::current_path(previous); }
    } restore;
    fs::current_path(dir.Path());
    host::Paths::SetDataDir("rel");
    std::string address = Save(host::AudioClip::FromSamples("rec", Level(0.1, 0.5f), 1, Rate), "Ann", "cat", false);
    const std::string file = dir.Path() + "/rel/Ann/cat.wav";
    EXPECT_TRUE(fs::exists(file)) << address;
    // Although the data folder was given as "rel", the reported address is absolute. Load and
    // delete below must accept it as it is, without putting the data folder in front a second
    // time.
    EXPECT_EQ(address, "file://" + fs::weakly_canonical(file).string());
    ASSERT_EQ(Load("", address), "loaded");
    Delete(address);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(FileManagerTest, LoadWithoutSuccessHandlerIsLoggedOnly) {
    std::string address = Save(host::AudioClip::FromSamples("rec", Level(0.1, 0.5f), 1, Rate), "Ann", "x", false);
    host::LogCapture log;
    // Calls LoadFile() directly because the Load() helper would subscribe a success handler, and
    // this case needs there to be none.
    KYFileManager::LoadFile("", address);
    host.RunUntilReal([&] { return log.Contains("No function subscribed"); }, 10);
    EXPECT_TRUE(log.Contains("File manager: No function subscribed to OnFileLoadSuccess"));
}

TEST_F(FileManagerTest, DeletesByAddressOrPath) {
    auto clip = host::AudioClip::FromSamples("rec", Level(0.1, 0.5f), 1, Rate);
    std::string address = Save(clip, "Ann", "a", false);
    Delete(address);
    EXPECT_FALSE(fs::exists(address.substr(7)));
    std::string second = Save(clip, "Ann", "b", false);
    Delete(second.substr(7));
    EXPECT_FALSE(fs::exists(second.substr(7)));
    Delete(second);  // already gone: not an error
}

TEST_F(FileManagerTest, OneInstanceSurvivesAndASecondRemovesItself) {
    auto& first = host::HostObject::Create("FileManager").AddComponent<KYFileManager>();
    EXPECT_EQ(KYFileManager::instance, &first);
    EXPECT_TRUE(first.Object().IsPersistent());
    // The second component is created while the first is in place. The frame that follows gives it
    // time to remove itself before the objects are counted.
    host::HostObject::Create("Another").AddComponent<KYFileManager>();
    host.RunFrames(1);
    EXPECT_EQ(KYFileManager::instance, &first);
    EXPECT_EQ(host::HostObject::FindObjectsOfType<KYFileManager>().size(), 1u);
    EXPECT_EQ(&KYFileManager::Instance(), &first);
}

}  // namespace
