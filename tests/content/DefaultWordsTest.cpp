/*
 * Checks how packaged words are read from disk, offered by the content manager when offline, and
 * dealt into a set whose own words did not come. The fixture points the host's resource folder at
 * a temporary one, so a test must write its pictures, clips and word list before anything loads
 * them. Some tests call the loader directly; others add a manager and run frames, since the
 * manager reads nothing until the host runs. The last test needs no files: it gives the manager
 * its words in memory and fills sets from them.
 */
#include <filesystem>
#include <set>

#include "ContentTestSupport.h"
#include "content/Mp3Encoder.h"
#include "content/DefaultWords.h"
#include "host/core/Log.h"

using content_test::ContentTest;

namespace {

// A resource folder of the test's own, holding whatever packaged files a test writes.
class DefaultWordsTest : public ContentTest {
  protected:
    // The resource folder is host-wide state, not part of the fixture. The base constructor and
    // the member initialisers have run by now, so the path is ready to use.
    DefaultWordsTest() { host::Paths::SetResourceDir(resources); }
    // Runs before the base class releases its temporary folder, so the host does not keep a path
    // into a removed folder.
    ~DefaultWordsTest() override { host::Paths::SetResourceDir({}); }

    // Returns void because ASSERT_TRUE may only be used in a void function. Parent folders are
    // made first, so callers can pass nested paths such as "Pictures/Words/cat.png".
    void Write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories((resources / path).parent_path());
        ASSERT_TRUE(host::Paths::WriteFileAtomic(resources / path, bytes));
    }
    // The uneven 3 by 2 size lets a test tell from the width of 3 that this very picture was
    // decoded.
    void WritePicture(const std::string& path) { Write(path, host::Picture::Create(3, 2)->EncodePng()); }
    // Half a second of a quiet tone as MP3, the packaged clips' other format.
    void WriteClip(const std::string& path) {
        // 8000 samples at 16000 a second give the half second that the length check expects.
        std::vector<int16_t> pcm(8000);
        // A square wave of 40 samples a cycle, which is 400 Hz at this rate.
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(i % 40 < 20 ? 2000 : -2000);
        Write(path, zibbo::services::Mp3Encoder::Encode(pcm, 16000));
    }
    // Builds one entry of the word list. The audio path carries no extension: "Audio/Words/cat"
    // finds the file written as "Audio/Words/cat.mp3".
    static nlohmann::json Entry(const std::string& text, std::vector<std::string> labels, const std::string& picture,
                                const std::string& audio) {
        nlohmann::json entry = {{"text", text},
                                {"tts", text},
                                {"imageURL", picture},
                                {"metadata", {{"phonics", labels}}}};
        // An empty path leaves the member out altogether, so the entry names no clip rather than a
        // blank one.
        if (!audio.empty()) entry["audio"] = audio;
        return entry;
    }

    std::filesystem::path resources = dir.Path() + "/resources";
};

// Four entries cover the ways an entry can turn out: "cat" is complete, "sun" lacks its clip,
// "zip" has neither file, and 42 is not an object. A picture is required and a clip is not, so two
// words remain, in list order.
TEST_F(DefaultWordsTest, PackagedWordsAreReadWithTheirPicturesAndClips) {
    WritePicture("Pictures/Words/cat.png");
    WriteClip("Audio/Words/cat.mp3");
    WritePicture("Pictures/Words/sun.png");
    auto list = nlohmann::json::array({Entry("cat", {"ck", "a", "t"}, "Pictures/Words/cat.png", "Audio/Words/cat"),
                                       Entry("sun", {"s", "u", "n"}, "Pictures/Words/sun.png", "Audio/Words/sun"),
                                       Entry("zip", {"z", "i", "p"}, "Pictures/Words/zip.png", "Audio/Words/zip"),
                                       42});
    Write(DefaultWords::Resource, nlohmann::json{{"categories", list}}.dump());
    host::LogCapture log;

    auto words = DefaultWords::Load();

    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0]->Text(), "cat");
    EXPECT_TRUE(words[0]->DataLoaded());
    EXPECT_EQ(words[0]->Illustration()->Width(), 3);
    ASSERT_TRUE(words[0]->Audio());
    // The tolerance allows for MP3 storing whole frames, which can make the decoded clip a little
    // longer than the samples put in.
    EXPECT_NEAR(words[0]->Audio()->Length(), 0.5f, 0.1f);
    // Labels are joined into one bit mask, so their order in the entry does not matter to this
    // comparison.
    EXPECT_EQ(words[0]->Phonics(), PhonicID::ck() | PhonicID::a() | PhonicID::t());
    EXPECT_EQ(words[1]->Text(), "sun");
    EXPECT_TRUE(words[1]->DataLoaded());
    EXPECT_FALSE(words[1]->Audio());
    EXPECT_TRUE(log.Contains("no clip for \"sun\""));
    EXPECT_TRUE(log.Contains("no picture \"Pictures/Words/zip.png\" for \"zip\"; left out"));
}

// Three bodies stand for a missing file, valid JSON whose categories are an object instead of an
// array, and text that is not JSON.
TEST_F(DefaultWordsTest, AMissingOrDamagedResourceGivesNoWordsAndAWarning) {
    for (const char* body : {"", "{\"categories\":{}}", "<html>"}) {
        // The empty body means no file is written. It has to come first, because a file written by
        // a later round stays in the folder.
        if (*body) Write(DefaultWords::Resource, body);
        host::LogCapture log;
        EXPECT_TRUE(DefaultWords::Load().empty()) << body;
        EXPECT_TRUE(log.Contains(*body ? "is not a word list; no default words" : "is not packaged; no default words"))
            << body;
        // A bad resource is an expected condition, so it may be logged below error level only.
        for (const auto& line : log.Lines()) EXPECT_NE(line.level, host::LogLevel::Error) << line.text;
    }
}

// A few words a frame, so that no frame waits for all the pictures and clips.
TEST_F(DefaultWordsTest, TheManagerReadsThePackagedWordsOverSeveralFramesAndOffersThemOffline) {
    auto list = nlohmann::json::array();
    for (int i = 0; i < 10; ++i) {
        std::string text = "sun" + std::to_string(i);
        WritePicture("Pictures/Words/" + text + ".png");
        list.push_back(Entry(text, {"s", "u", "n"}, "Pictures/Words/" + text + ".png", ""));
    }
    Write(DefaultWords::Resource, nlohmann::json{{"categories", list}}.dump());
    // Replaces the reachability set by the base fixture. It is what makes the manager offer its
    // default words below.
    host::Network::SetForcedReachability(host::NetworkReachability::NotReachable);
    auto& manager = AddManager("http://127.0.0.1:9/unused");
    EXPECT_TRUE(manager.defaultWords.empty()) << "nothing is read while the manager is created";
    // Two frames must read some words but not all ten, which shows that the work is spread out.
    host.RunFrames(2);
    EXPECT_GT(manager.defaultWords.size(), 0u);
    EXPECT_LT(manager.defaultWords.size(), 10u);
    ASSERT_TRUE(host.RunUntil([&] { return manager.defaultWords.size() == 10; }, 1));
    // Compares addresses: the manager hands out its own list, not a copy.
    ASSERT_EQ(&ContentManager::Words(), &manager.defaultWords);
    for (const auto& word : ContentManager::Words()) EXPECT_TRUE(word->DataLoaded()) << word->Text();
}

// A readable packaged word is in place, so the scene's list is not kept merely for want of
// something to read.
TEST_F(DefaultWordsTest, DefaultWordsTheSceneConfiguresAreKept) {
    WritePicture("Pictures/Words/sun.png");
    Write(DefaultWords::Resource,
          nlohmann::json{{"categories", {Entry("sun", {"s", "u", "n"}, "Pictures/Words/sun.png", "")}}}.dump());
    auto& manager = AddManager("http://127.0.0.1:9/unused");
    auto own = std::make_shared<Word>("cat", "cat", "", std::vector<std::string>{"ck", "a", "t"});
    // Must be set before the first frame, when the manager would otherwise start on the packaged
    // list.
    manager.defaultWords = {own};
    host.RunFrames(10);
    // Words are held by shared pointer, so this asks for the same object, not just an equal text.
    EXPECT_EQ(manager.defaultWords, std::vector<WordPtr>{own});
}

}  // namespace

namespace {

// Makes a word that already has its picture, placed directly so that no download is involved.
WordPtr Shown(const std::string& text, std::vector<std::string> labels) {
    auto word = std::make_shared<Word>(text, text, "", labels);
    word->illustration = host::Picture::Create(1, 1);
    return word;
}

// The intro's way out of a wait the network never ends: what came is kept, the rest is packaged.
TEST_F(ContentTest, ASetWhoseWordsDidNotAllComeGetsPackagedOnesForTheRestNoneTwice) {
    auto& manager = AddManager("http://127.0.0.1:9/unused");
    // Every phonic after s has two words or more, and no way of dealing them leaves one without.
    manager.defaultWords = {Shown("at", {"a", "t"}), Shown("an", {"a", "n"}),  Shown("it", {"i", "t"}),
                            Shown("tot", {"t", "o"}), Shown("in", {"i", "n"}), Shown("is", {"i", "s"}),
                            Shown("up", {"u", "p"}),  Shown("pop", {"p", "o"}), Shown("nut", {"n", "u", "t"}),
                            Shown("on", {"o", "n"})};
    const WordPtr came = Shown("sun", {"s", "u", "n"});
    // Has an address but no picture, like a word still downloading. Its text is absent from the
    // default words, so finding "ant" in the result could only mean it was kept.
    const auto waiting = std::make_shared<Word>("ant", "ant", "http://127.0.0.1:9/ant.png", std::vector<std::string>{"a", "n", "t"});
    // Repeated so that one lucky deal cannot pass. As an example of a tight deal, if "an", "nut"
    // and "in" go to a, t and i, then "on" is still left for n.
    for (int deal = 0; deal < 20; ++deal) {
        auto set = std::make_shared<Set>();
        set->phonics = manager.GetSet(SetId::satipn)->phonics;  // s first, for "sun"
        // LoadDefaultWords fills the set in place, so each round starts from a new one: one
        // finished word, one waiting and four empty slots.
        set->words = {came, waiting, nullptr, nullptr, nullptr, nullptr};

        set->LoadDefaultWords();

        ASSERT_TRUE(set->WordsLoaded());
        EXPECT_EQ(set->words[0], came);
        std::set<std::string> texts;
        for (size_t i = 0; i < 6; ++i) {
            // Word i must share a bit with phonic i. Joining with 0 adds no bits; it turns the
            // optional reference into a plain identifier whose value can be read.
            EXPECT_NE(set->words[i]->Phonics().Value() & (set->phonics[i] | 0).Value(), 0) << set->words[i]->Text();
            texts.insert(set->words[i]->Text());
        }
        EXPECT_EQ(texts.size(), 6u) << "deal " << deal;
        EXPECT_FALSE(texts.count("ant")) << "a word whose picture never came is replaced";
    }
}

}  // namespace
