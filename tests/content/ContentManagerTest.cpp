#include <atomic>
#include <optional>

#include "ContentTestSupport.h"
#include "host/core/Log.h"
#include "support/LocalHttpServer.h"
#include "support/LocalServices.h"

using content_test::ContentTest;
using content_test::SatipnWords;
using content_test::WordsJson;
using content_test::WordSpec;

namespace {

std::vector<PhonicRef> SatipnPhonics() {
    return {PhonicID::s(), PhonicID::a(), PhonicID::t(), PhonicID::i(), PhonicID::p(), PhonicID::n()};
}

// One single-phonic word per phonic, except the ones named in `missing`.
std::vector<WordSpec> OneWordPerPhonic(const std::vector<std::string>& missing = {}) {
    std::vector<WordSpec> words;
    for (int k = 0; k < PhonicID::Count; ++k) {
        auto name = PhonicID::At(k).Name();
        if (std::find(missing.begin(), missing.end(), name) == missing.end()) words.push_back({"w" + name, {name}});
    }
    return words;
}

// A word-content endpoint whose answer the test sets; it counts the requests it gets.
class ScriptedWords {
  public:
    ScriptedWords() {
        server.Routes().Get("/words/content", [this](const httplib::Request&, httplib::Response& response) {
            ++requests;
            std::lock_guard lock(mutex);
            response.status = status;
            response.set_content(body, "application/json");
        });
        server.Start();
    }
    void Answer(int answerStatus, std::string answerBody) {
        std::lock_guard lock(mutex);
        status = answerStatus;
        body = std::move(answerBody);
    }
    std::string Url() const { return server.Url("/words/content"); }

    std::atomic<int> requests = 0;

  private:
    zibbo::testsupport::LocalHttpServer server;
    std::mutex mutex;
    int status = 200;
    std::string body = WordsJson(SatipnWords());
};

class ContentManagerServiceTest : public ContentTest {
  protected:
    ContentManagerServiceTest() { Quorvel::QVSettings::SetQuorvelURL(services->MakerUrl()); }
    std::string WordsUrl() const { return services->BaseUrl() + "words/content"; }
    bool Fetch() {
        return host.RunUntilReal([] { return ContentManager::contentFetched; }, 20);
    }

    std::optional<zibbo::testsupport::LocalServices> services{std::in_place};
};

TEST_F(ContentManagerServiceTest, FetchesAListCoveringEveryPhonicAndKeepsIt) {
    auto& manager = AddManager(WordsUrl());
    ASSERT_TRUE(Fetch());
    EXPECT_EQ(manager.words.size(), 30u);
    EXPECT_EQ(manager.phonicCheck, PhonicID::All());
    EXPECT_TRUE(host::Prefs::HasKey(ContentManager::LatestContentKey));
}

TEST_F(ContentManagerServiceTest, DealsASetsSixWordsForItsPhonicsAndLoadsTheirPictures) {
    auto& manager = AddManager(WordsUrl());
    ASSERT_TRUE(Fetch());
    for (SetId id : {SetId::satipn, SetId::aijoaieeeor, SetId::quouoiueerar}) {
        auto set = manager.GetSet(id)->ShuffleSet();
        set->LoadWords();
        ASSERT_TRUE(host.RunUntilReal([&] { return set->WordsLoaded(); }, 20)) << static_cast<int>(id);
        for (size_t i = 0; i < Set::Size; ++i) {
            EXPECT_NE((set->words[i]->Phonics() & set->phonics[i]).Value(), 0)
                << set->words[i]->Text() << " lacks " << set->phonics[i]->Name();
            EXPECT_EQ(set->words[i]->Illustration()->Width(), 256);
            EXPECT_EQ(set->words[i]->Illustration()->Height(), 256);
        }
    }
}

TEST_F(ContentManagerServiceTest, UsesTheCachedListOnceTheServiceIsStopped) {
    auto& first = AddManager(WordsUrl());
    ASSERT_TRUE(Fetch());
    std::vector<std::string> fetched;
    for (const auto& word : first.words) fetched.push_back(word->Text());
    auto url = WordsUrl();
    services.reset();
    host::HostObject::Destroy(first.Object());
    host.RunFrames(1);
    host::Prefs::Reload();

    host::LogCapture log;
    auto& second = AddManager(url);
    ASSERT_TRUE(Fetch());
    EXPECT_TRUE(log.Contains("Code: 0, Error: "));
    EXPECT_TRUE(log.Contains("Loading cached content"));
    std::vector<std::string> cached;
    for (const auto& word : second.words) cached.push_back(word->Text());
    EXPECT_EQ(cached, fetched);
}

TEST_F(ContentTest, AFailedFetchWithoutACachedListImportsNothing) {
    host::LogCapture log;
    ScriptedWords endpoint;
    endpoint.Answer(500, "{}");
    auto& manager = AddManager(endpoint.Url());
    ASSERT_TRUE(
        host.RunUntilReal([&] { return endpoint.requests == 1 && log.Contains("Code: 500, Error: HTTP 500"); }, 10));
    host.RunFrames(2);
    EXPECT_FALSE(ContentManager::contentFetched);
    EXPECT_TRUE(manager.words.empty());
    EXPECT_FALSE(log.Contains("Loading cached content"));
}

TEST_F(ContentTest, ADamagedAnswerKeepsTheCachedListAndLoadsIt) {
    auto cachedList = WordsJson(SatipnWords());
    host::Prefs::SetString(ContentManager::LatestContentKey, cachedList);
    ScriptedWords endpoint;
    endpoint.Answer(200, "<html>oops</html>");
    host::LogCapture log;
    auto& manager = AddManager(endpoint.Url());
    ASSERT_TRUE(host.RunUntilReal([] { return ContentManager::contentFetched; }, 10));
    EXPECT_TRUE(log.Contains("the word content is not a word list"));
    EXPECT_EQ(manager.words.size(), 6u);
    EXPECT_EQ(host::Prefs::GetString(ContentManager::LatestContentKey), cachedList);
}

TEST_F(ContentTest, OfflineNothingIsSentAndTheDefaultWordsAreOffered) {
    host::Network::SetForcedReachability(host::NetworkReachability::NotReachable);
    ScriptedWords endpoint;
    auto& manager = AddManager(endpoint.Url());
    manager.defaultWords = {std::make_shared<Word>("sun", "sun", "", std::vector<std::string>{"s", "u", "n"})};
    host.RunFrames(60);
    EXPECT_EQ(endpoint.requests, 0);
    EXPECT_EQ(&ContentManager::Words(), &manager.defaultWords);

    host::Network::SetForcedReachability(host::NetworkReachability::ViaLocalArea);
    ASSERT_TRUE(host.RunUntilReal([] { return ContentManager::contentFetched; }, 10));
    EXPECT_EQ(endpoint.requests, 1);
    EXPECT_EQ(&ContentManager::Words(), &manager.words);
}

TEST_F(ContentTest, CoverageGapsAreLoggedInBitOrderUntilSomeImportCoversThem) {
    auto& manager = AddManager("http://127.0.0.1:9/unused");
    host::LogCapture log;
    ASSERT_TRUE(ContentManager::ImportWords(WordsJson(OneWordPerPhonic({"ar", "er"}))));
    EXPECT_TRUE(log.Contains("Incomplete Phonic Coverage \n Missing Phonics:  \ner\nar"));
    log.Clear();
    ASSERT_TRUE(ContentManager::ImportWords(WordsJson(OneWordPerPhonic())));
    ASSERT_TRUE(ContentManager::ImportWords(WordsJson(OneWordPerPhonic({"ar", "er"}))));
    EXPECT_FALSE(log.Contains("Incomplete Phonic Coverage"));
    EXPECT_EQ(manager.words.size(), 40u);
}

TEST_F(ContentTest, UnknownLabelsAreSkippedWithAWarningAndTheWordIsStillDealt) {
    auto& manager = AddManager("http://127.0.0.1:9/unused");
    host::LogCapture log;
    ASSERT_TRUE(ContentManager::ImportWords(WordsJson({{"cat", {"c", "a", "t"}}, {"sun", {"s", "u", "n"}}})));
    ASSERT_EQ(manager.words.size(), 2u);
    EXPECT_EQ(manager.words[0]->Phonics().Value(), 0x6);
    EXPECT_TRUE(log.Contains("word \"cat\" has an unknown phonic label \"c\"; skipped"));
    auto words = DealList(1, {PhonicID::a()});
    ASSERT_EQ(words.size(), 1u);
    ASSERT_TRUE(words[0]);
    EXPECT_EQ(words[0]->Text(), "cat");
}

TEST_F(ContentTest, MalformedOrEmptyWordContentKeepsThePool) {
    auto& manager = AddManager("http://127.0.0.1:9/unused");
    ASSERT_TRUE(ContentManager::ImportWords(WordsJson(SatipnWords())));
    for (const char* body : {"", "not json", "{}", "[]", R"({"categories":{}})", R"({"categories":[]})",
                             R"({"categories":[1, "x", null]})"}) {
        host::LogCapture log;
        EXPECT_FALSE(ContentManager::ImportWords(body)) << body;
        EXPECT_EQ(manager.words.size(), 6u) << body;
        EXPECT_TRUE(log.Contains("keeping the current words")) << body;
    }
}

TEST_F(ContentTest, ASetIsDealtInOrderAndAnExhaustedPoolIsFetchedAgain) {
    ScriptedWords endpoint;
    auto& manager = AddManager(endpoint.Url());
    ASSERT_TRUE(host.RunUntilReal([] { return ContentManager::contentFetched; }, 10));

    auto words = DealList(6, SatipnPhonics());
    std::vector<std::string> texts;
    for (const auto& word : words) texts.push_back(word ? word->Text() : "-");
    EXPECT_EQ(texts, (std::vector<std::string>{"sss", "aaa", "ttt", "iii", "ppp", "nnn"}));
    EXPECT_TRUE(manager.words.empty());
    EXPECT_EQ(endpoint.requests, 1);

    WordPtr next;
    ContentManager::OnNextWord.Subscribe([&](const WordPtr& word) { next = word; });
    ContentManager::GetWord(PhonicID::All(), PhonicID::t());
    ASSERT_TRUE(host.RunUntilReal([&] { return next != nullptr; }, 10));
    EXPECT_EQ(next->Text(), "ttt");
    EXPECT_EQ(endpoint.requests, 2);
}

TEST_F(ContentTest, EntriesBeyondTheRequiredListComeFromTheWholePoolWithoutRepeats) {
    AddManager("http://127.0.0.1:9/unused");
    ASSERT_TRUE(ContentManager::ImportWords(WordsJson(SatipnWords())));
    auto words = DealList(4, {PhonicID::n()});
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0]->Text(), "nnn");
    std::set<Word*> distinct;
    for (const auto& word : words) distinct.insert(word.get());
    EXPECT_EQ(distinct.size(), 4u);
}

TEST_F(ContentTest, ARequestNoWordCanMeetEndsWithAnEmptyWordAfterOneRefetch) {
    ScriptedWords endpoint;
    AddManager(endpoint.Url());
    ASSERT_TRUE(host.RunUntilReal([] { return ContentManager::contentFetched; }, 10));
    host::LogCapture log;
    auto words = DealList(2, {PhonicID::ar(), PhonicID::s()}, 10);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_FALSE(words[0]);
    ASSERT_TRUE(words[1]);
    EXPECT_EQ(words[1]->Text(), "sss");
    EXPECT_EQ(endpoint.requests, 2);
    EXPECT_TRUE(log.Contains("Content manager: no word contains phonics"));
}

TEST_F(ContentTest, APictureDeliveryReachesEveryWaitingWordAndOnlyItsOwnTakesIt) {
    AddManager("http://127.0.0.1:9/unused");
    auto cat = std::make_shared<Word>("cat", "cat", "http://127.0.0.1:9/cat.png", std::vector<std::string>{"a"});
    auto dog = std::make_shared<Word>("dog", "dog", "http://127.0.0.1:9/dog.png", std::vector<std::string>{"d"});
    cat->LoadWord();
    dog->LoadWord();
    int calls = 0;
    ContentManager::OnSpriteDownloaded.Subscribe([&](const std::string&, const auto&) { ++calls; });
    ContentManager::OnSpriteDownloaded.Invoke("cat", host::Picture::Create(4, 4));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(cat->DataLoaded());
    EXPECT_FALSE(dog->DataLoaded());
    EXPECT_EQ(ContentManager::OnSpriteDownloaded.Count(), 2u) << "dog and the counter still listen";
}

TEST_F(ContentTest, AFailedOrNonImagePictureIsDeliveredAbsent) {
    zibbo::testsupport::LocalHttpServer pictures;
    pictures.Routes().Get("/text.png", [](const auto&, auto& response) { response.set_content("hello", "image/png"); });
    pictures.Start();
    AddManager("http://127.0.0.1:9/unused");
    for (const auto& path : {std::string("/missing.png"), std::string("/text.png")}) {
        host::LogCapture log;
        std::optional<std::shared_ptr<host::Picture>> delivered;
        auto handle = ContentManager::OnSpriteDownloaded.Subscribe(
            [&](const std::string& id, const std::shared_ptr<host::Picture>& picture) {
                if (id == path) delivered = picture;
            });
        ContentManager::FetchImage(path, pictures.Url(path));
        ASSERT_TRUE(host.RunUntilReal([&] { return delivered.has_value(); }, 10)) << path;
        EXPECT_FALSE(*delivered) << path;
        EXPECT_TRUE(log.Contains("Download failed: ")) << path;
        ContentManager::OnSpriteDownloaded.Unsubscribe(handle);
    }
}

}  // namespace
