/*
 * Drives the content manager from fetching a word list to dealing words and pictures. The list
 * comes from the local services, from a scripted endpoint that counts its requests, or straight
 * from ImportWords. A dealt word leaves the pool; when no word left fits a request the list is
 * fetched again, and if that does not help a packaged word or an empty one ends the request.
 * Answers arrive through static events, so the tests subscribe and step the host until the answer
 * is there or a limit passes. contentFetched tells them that a list is in.
 */
#include <atomic>
#include <optional>
#include <set>

#include "ContentTestSupport.h"
#include "host/core/Log.h"
#include "support/LocalHttpServer.h"
#include "support/LocalServices.h"

using content_test::ContentTest;
using content_test::SatipnWords;
using content_test::WordsJson;
using content_test::WordSpec;

namespace {

// The order matters: the test that deals all six expects the words back in this same order.
std::vector<PhonicRef> SatipnPhonics() {
    return {PhonicID::s(), PhonicID::a(), PhonicID::t(), PhonicID::i(), PhonicID::p(), PhonicID::n()};
}

// One single-phonic word per phonic, except the ones named in `missing`.
std::vector<WordSpec> OneWordPerPhonic(const std::vector<std::string>& missing = {}) {
    std::vector<WordSpec> words;
    for (int k = 0; k < PhonicID::Count; ++k) {
        auto name = PhonicID::At(k).Name();
        // Each word carries a single label, as "war" does for ar, so leaving out a name removes
        // the only word that covers that phonic.
        if (std::find(missing.begin(), missing.end(), name) == missing.end()) words.push_back({"w" + name, {name}});
    }
    return words;
}

// A word-content endpoint whose answer the test sets; it counts the requests it gets. It also serves
// a small picture for every address under PictureBase().
class ScriptedWords {
  public:
    ScriptedWords() {
        server.Routes().Get("/words/content", [this](const httplib::Request&, httplib::Response& response) {
            ++requests;
            // Handlers run on the server's threads while the test may be setting another answer;
            // the lock keeps status and body a matching pair.
            std::lock_guard lock(mutex);
            response.status = status;
            response.set_content(body, "application/json");
        });
        // The picture is encoded once and captured by value, so this handler shares nothing that
        // needs the lock.
        server.Routes().Get(R"(/pictures/.*)", [picture = host::Picture::Create(4, 4)->EncodePng()](
                                                   const httplib::Request&, httplib::Response& response) {
            response.set_content(picture, "image/png");
        });
        server.Start();
    }
    std::string PictureBase() const { return server.Url("/pictures/"); }
    void Answer(int answerStatus, std::string answerBody) {
        std::lock_guard lock(mutex);
        status = answerStatus;
        body = std::move(answerBody);
    }
    std::string Url() const { return server.Url("/words/content"); }

    // Atomic because the server's threads count while the test reads it without the lock.
    std::atomic<int> requests = 0;

  private:
    zibbo::testsupport::LocalHttpServer server;
    std::mutex mutex;
    int status = 200;
    std::string body = WordsJson(SatipnWords());
};

class ContentManagerServiceTest : public ContentTest {
  protected:
    // The services are built by the member initialiser before this body runs, so their address is
    // already known.
    ContentManagerServiceTest() { Quorvel::QVSettings::SetQuorvelURL(services->MakerUrl()); }
    std::string WordsUrl() const { return services->BaseUrl() + "words/content"; }
    bool Fetch() {
        // False means that the limit passed without a list, so callers assert on the result before
        // they touch the words.
        return host.RunUntilReal([] { return ContentManager::contentFetched; }, 20);
    }

    // Optional so that a test can stop the services halfway by resetting it.
    std::optional<zibbo::testsupport::LocalServices> services{std::in_place};
};

TEST_F(ContentManagerServiceTest, FetchesAListCoveringEveryPhonicAndKeepsIt) {
    auto& manager = AddManager(WordsUrl());
    ASSERT_TRUE(Fetch());
    EXPECT_EQ(manager.words.size(), 30u);
    // The check gathers the phonics of the imported words in a mask; equality with All means that
    // no phonic is without a word.
    EXPECT_EQ(manager.phonicCheck, PhonicID::All());
    EXPECT_TRUE(host::Prefs::HasKey(ContentManager::LatestContentKey));
}

TEST_F(ContentManagerServiceTest, DealsASetsSixWordsForItsPhonicsAndLoadsTheirPictures) {
    auto& manager = AddManager(WordsUrl());
    ASSERT_TRUE(Fetch());
    for (SetId id : {SetId::satipn, SetId::aijoaieeeor, SetId::quouoiueerar}) {
        // The set is shuffled, so the words are compared with this copy's own order of phonics,
        // place by place.
        auto set = manager.GetSet(id)->ShuffleSet();
        set->LoadWords();
        ASSERT_TRUE(host.RunUntilReal([&] { return set->WordsLoaded(); }, 20)) << static_cast<int>(id);
        for (size_t i = 0; i < Set::Size; ++i) {
            // Both sides are bit masks, and a common bit means that the word in this place
            // contains the phonic of this place.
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
    // The texts are copied out because the manager that owns the list is destroyed below.
    for (const auto& word : first.words) fetched.push_back(word->Text());
    // Read while the services still exist, as WordsUrl goes through the optional that is reset on
    // the next line.
    auto url = WordsUrl();
    services.reset();
    host::HostObject::Destroy(first.Object());
    host.RunFrames(1);
    // Makes the second manager depend on what was really stored, as after a restart.
    host::Prefs::Reload();

    host::LogCapture log;
    auto& second = AddManager(url);
    ASSERT_TRUE(Fetch());
    // Code 0 shows that no HTTP answer came at all, which is what sends the manager to its stored
    // list.
    EXPECT_TRUE(log.Contains("Code: 0, Error: "));
    EXPECT_TRUE(log.Contains("Loading cached content"));
    std::vector<std::string> cached;
    for (const auto& word : second.words) cached.push_back(word->Text());
    // Comparing the vectors checks the order of the words as well as their number.
    EXPECT_EQ(cached, fetched);
}

TEST_F(ContentTest, AFailedFetchWithoutACachedListImportsNothing) {
    host::LogCapture log;
    ScriptedWords endpoint;
    endpoint.Answer(500, "{}");
    auto& manager = AddManager(endpoint.Url());
    // The endpoint counts a request before the client has dealt with the answer, so the log line
    // is waited for too.
    ASSERT_TRUE(
        host.RunUntilReal([&] { return endpoint.requests == 1 && log.Contains("Code: 500, Error: HTTP 500"); }, 10));
    // Gives a late import a chance to show itself before its absence is checked.
    host.RunFrames(2);
    EXPECT_FALSE(ContentManager::contentFetched);
    EXPECT_TRUE(manager.words.empty());
    EXPECT_FALSE(log.Contains("Loading cached content"));
}

TEST_F(ContentTest, ADamagedAnswerKeepsTheCachedListAndLoadsIt) {
    auto cachedList = WordsJson(SatipnWords());
    // Stored before the manager exists, as if an earlier run had kept it.
    host::Prefs::SetString(ContentManager::LatestContentKey, cachedList);
    ScriptedWords endpoint;
    // The status is 200, so the request itself succeeds and only reading the body can reveal the
    // damage.
    endpoint.Answer(200, "<html>oops</html>");
    host::LogCapture log;
    auto& manager = AddManager(endpoint.Url());
    ASSERT_TRUE(host.RunUntilReal([] { return ContentManager::contentFetched; }, 10));
    EXPECT_TRUE(log.Contains("the word content is not a word list"));
    EXPECT_EQ(manager.words.size(), 6u);
    // Had the damaged body replaced the stored list, the next start without a connection would
    // have nothing to load.
    EXPECT_EQ(host::Prefs::GetString(ContentManager::LatestContentKey), cachedList);
}

TEST_F(ContentTest, OfflineNothingIsSentAndTheDefaultWordsAreOffered) {
    // Set before the manager is added, so that even its first attempt finds no network.
    host::Network::SetForcedReachability(host::NetworkReachability::NotReachable);
    ScriptedWords endpoint;
    auto& manager = AddManager(endpoint.Url());
    manager.defaultWords = {std::make_shared<Word>("sun", "sun", "", std::vector<std::string>{"s", "u", "n"})};
    host.RunFrames(60);
    EXPECT_EQ(endpoint.requests, 0);
    // The addresses are compared because Words returns a reference to one of two lists: the
    // packaged words until a fetch succeeds, the fetched ones afterwards.
    EXPECT_EQ(&ContentManager::Words(), &manager.defaultWords);

    // Nothing here asks for content again; the manager has to notice the connection by itself
    // while frames run.
    host::Network::SetForcedReachability(host::NetworkReachability::ViaLocalArea);
    ASSERT_TRUE(host.RunUntilReal([] { return ContentManager::contentFetched; }, 10));
    EXPECT_EQ(endpoint.requests, 1);
    EXPECT_EQ(&ContentManager::Words(), &manager.words);
}

TEST_F(ContentTest, CoverageGapsAreLoggedInBitOrderUntilSomeImportCoversThem) {
    auto& manager = AddManager("http://127.0.0.1:9/unused");
    host::LogCapture log;
    ASSERT_TRUE(ContentManager::ImportWords(WordsJson(OneWordPerPhonic({"ar", "er"}))));
    // er comes before ar although the list above names ar first, so the order is that of the bits.
    EXPECT_TRUE(log.Contains("Incomplete Phonic Coverage \n Missing Phonics:  \ner\nar"));
    log.Clear();
    ASSERT_TRUE(ContentManager::ImportWords(WordsJson(OneWordPerPhonic())));
    // This list has the same gaps as the first, but the full import before it has covered them, so
    // nothing may be logged.
    ASSERT_TRUE(ContentManager::ImportWords(WordsJson(OneWordPerPhonic({"ar", "er"}))));
    EXPECT_FALSE(log.Contains("Incomplete Phonic Coverage"));
    // 40 is the size of the last list alone; an import replaces the pool and does not add to it.
    EXPECT_EQ(manager.words.size(), 40u);
}

TEST_F(ContentTest, UnknownLabelsAreSkippedWithAWarningAndTheWordIsStillDealt) {
    auto& manager = AddManager("http://127.0.0.1:9/unused");
    host::LogCapture log;
    ASSERT_TRUE(ContentManager::ImportWords(WordsJson({{"cat", {"c", "a", "t"}}, {"sun", {"s", "u", "n"}}})));
    ASSERT_EQ(manager.words.size(), 2u);
    // Two bits are set, 0x2 and 0x4, for a and t; the unknown label adds none.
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
    // The bodies fail at different depths: no text, no JSON, no categories, categories of the
    // wrong type, an empty list, and entries that are not objects.
    for (const char* body : {"", "not json", "{}", "[]", R"({"categories":{}})", R"({"categories":[]})",
                             R"({"categories":[1, "x", null]})"}) {
        // A fresh capture for each body, so the message found below cannot come from an earlier
        // one.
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

    // Each word has one phonic, so a request has a single match and the deal must follow the order
    // of the phonics.
    auto words = DealList(6, SatipnPhonics());
    std::vector<std::string> texts;
    for (const auto& word : words) texts.push_back(word ? word->Text() : "-");
    EXPECT_EQ(texts, (std::vector<std::string>{"sss", "aaa", "ttt", "iii", "ppp", "nnn"}));
    EXPECT_TRUE(manager.words.empty());
    // Taking the last word does not start a fetch; only the next request that finds nothing does.
    EXPECT_EQ(endpoint.requests, 1);

    WordPtr next;
    ContentManager::OnNextWord.Subscribe([&](const WordPtr& word, WordRequest) { next = word; });
    // The pool is empty, so this request has to wait for a new fetch, which brings "ttt" back.
    ContentManager::GetWord(PhonicID::All(), PhonicID::t());
    ASSERT_TRUE(host.RunUntilReal([&] { return next != nullptr; }, 10));
    EXPECT_EQ(next->Text(), "ttt");
    EXPECT_EQ(endpoint.requests, 2);
}

TEST_F(ContentTest, EntriesBeyondTheRequiredListComeFromTheWholePoolWithoutRepeats) {
    AddManager("http://127.0.0.1:9/unused");
    ASSERT_TRUE(ContentManager::ImportWords(WordsJson(SatipnWords())));
    // Four words are asked for but only the first has a required phonic; the other three places
    // may take whatever is left in the pool.
    auto words = DealList(4, {PhonicID::n()});
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0]->Text(), "nnn");
    // Pointers are compared, so a Word object dealt twice would leave fewer than four in the set.
    std::set<Word*> distinct;
    for (const auto& word : words) distinct.insert(word.get());
    EXPECT_EQ(distinct.size(), 4u);
}

TEST_F(ContentTest, ARequestNoListedWordCanMeetGetsACopyOfAPackagedWordAfterOneRefetch) {
    ScriptedWords endpoint;
    auto& manager = AddManager(endpoint.Url());
    auto car = std::make_shared<Word>("car", "car", "Pictures/Words/car.png", std::vector<std::string>{"ck", "ar"});
    // The packaged word already has its picture, so its copy counts as loaded without a download.
    car->illustration = host::Picture::Create(2, 2);
    manager.defaultWords = {car};
    ASSERT_TRUE(host.RunUntilReal([] { return ContentManager::contentFetched; }, 10));
    host::LogCapture log;
    auto words = DealList(2, {PhonicID::ar(), PhonicID::s()}, 10);
    ASSERT_EQ(words.size(), 2u);
    ASSERT_TRUE(words[0]);
    EXPECT_EQ(words[0]->Text(), "car");
    EXPECT_NE(words[0], car) << "a copy, so the lesson can unload it";
    EXPECT_TRUE(words[0]->DataLoaded());
    ASSERT_TRUE(words[1]);
    EXPECT_EQ(words[1]->Text(), "sss");
    // One fetch at the start and one for ar; the word for s is then taken from the list already
    // fetched.
    EXPECT_EQ(endpoint.requests, 2);
    EXPECT_TRUE(log.Contains("Content manager: no word of the word list contains phonics ar within All; dealing the "
                             "packaged word \"car\""));
    // Unloading the copy must not take the picture from the packaged word, which may be needed
    // again.
    words[0]->UnloadWord();
    EXPECT_TRUE(car->DataLoaded());
}

TEST_F(ContentTest, ARequestNoWordAtAllCanMeetEndsWithAnEmptyWord) {
    ScriptedWords endpoint;
    auto& manager = AddManager(endpoint.Url());
    manager.defaultWords = {std::make_shared<Word>("sun", "sun", "", std::vector<std::string>{"s", "u", "n"})};
    ASSERT_TRUE(host.RunUntilReal([] { return ContentManager::contentFetched; }, 10));
    host::LogCapture log;
    auto words = DealList(1, {PhonicID::ar()}, 10);
    ASSERT_EQ(words.size(), 1u);
    // The request is still answered, with a null word, so a caller that waits for it is released
    // and must check for null.
    EXPECT_FALSE(words[0]);
    EXPECT_TRUE(log.Contains("no word, not even a packaged one, contains phonics ar"));
}

TEST_F(ContentTest, ASetWhosePhonicNoListedWordHasIsCompletedFromThePackagedWords) {
    ScriptedWords endpoint;
    auto listed = SatipnWords();
    listed.pop_back();  // no word for n
    endpoint.Answer(200, WordsJson(listed, endpoint.PictureBase()));
    auto& manager = AddManager(endpoint.Url());
    auto nut = std::make_shared<Word>("nut", "nut", "Pictures/Words/nut.png", std::vector<std::string>{"n", "u", "t"});
    nut->illustration = host::Picture::Create(2, 2);
    // The listed words cover the five other phonics of the set, so the place for n can be filled
    // only from here.
    manager.defaultWords = {nut};
    ASSERT_TRUE(host.RunUntilReal([] { return ContentManager::contentFetched; }, 10));
    auto set = manager.GetSet(SetId::satipn)->ShuffleSet();
    set->LoadWords();
    ASSERT_TRUE(host.RunUntilReal([&] { return set->WordsLoaded(); }, 10));
    for (size_t i = 0; i < Set::Size; ++i) EXPECT_NE((set->words[i]->Phonics() & set->phonics[i]).Value(), 0);
}

// The set completed at the end of a lesson loads the next set's words while the intro asks for the
// shuffled copy's; both need a fresh list.
TEST_F(ContentTest, OverlappingSetsDuringARefetchEachGetWordsOfTheirOwnPhonics) {
    ScriptedWords endpoint;
    auto listed = SatipnWords();
    // Adds one word for each phonic of the second set, such as "ggg" for g, so a word fits one
    // place in one set only.
    for (const auto& phonic : {"g", "o", "u", "l", "f", "b"}) listed.push_back({std::string(3, phonic[0]), {phonic}});
    endpoint.Answer(200, WordsJson(listed, endpoint.PictureBase()));
    auto& manager = AddManager(endpoint.Url());
    ASSERT_TRUE(host.RunUntilReal([] { return ContentManager::contentFetched; }, 10));
    // Emptied after the first fetch, so both sets find nothing and wait for a list at the same
    // time.
    manager.words.clear();

    auto satipn = manager.GetSet(SetId::satipn)->ShuffleSet();
    auto goulfb = manager.GetSet(SetId::goulfb)->ShuffleSet();
    satipn->LoadWords();
    goulfb->LoadWords();
    ASSERT_TRUE(host.RunUntilReal([&] { return satipn->WordsLoaded() && goulfb->WordsLoaded(); }, 10));
    // The first fetch and two more; the twelve words asked for must not each cause one of their
    // own.
    EXPECT_EQ(endpoint.requests, 3);
    // Both sets listen to the same static event, so a word meant for one must not end up in the
    // other.
    for (const auto& set : {satipn, goulfb}) {
        for (size_t i = 0; i < Set::Size; ++i) {
            EXPECT_NE((set->words[i]->Phonics() & set->phonics[i]).Value(), 0)
                << set->words[i]->Text() << " lacks " << set->phonics[i]->Name();
        }
    }
    EXPECT_EQ(ContentManager::OnNextWord.Count(), 0u) << "no collector is left behind";
    EXPECT_EQ(ContentManager::OnWordListLoaded.Count(), 0u);
}

// "wing" holds both w and ng; once it is dealt for one of them, the list fetched again for the other
// brings it back, and a set must not show it twice.
TEST_F(ContentTest, ASetNeverHoldsOneWordTwiceWhenARefetchBringsItBack) {
    ScriptedWords endpoint;
    endpoint.Answer(200, WordsJson({{"wing", {"w", "i", "ng"}},
                                    {"zzz", {"z"}},
                                    {"vvv", {"v"}},
                                    {"moon", {"m", "oo", "n"}},
                                    {"food", {"f", "ooo", "d"}}},
                                   endpoint.PictureBase()));
    auto& manager = AddManager(endpoint.Url());
    // Whichever of w and ng does not get "wing" can still be filled from these, "web" for w and
    // "ring" for ng.
    for (const auto& [text, labels] : std::vector<WordSpec>{{"ring", {"r", "i", "ng"}}, {"web", {"w", "e", "b"}}}) {
        auto word = std::make_shared<Word>(text, text, "Pictures/Words/" + text + ".png", labels);
        word->illustration = host::Picture::Create(2, 2);
        manager.defaultWords.push_back(word);
    }
    ASSERT_TRUE(host.RunUntilReal([] { return ContentManager::contentFetched; }, 10));
    auto set = manager.GetSet(SetId::zwngvooooo)->ShuffleSet();
    set->LoadWords();
    ASSERT_TRUE(host.RunUntilReal([&] { return set->WordsLoaded(); }, 10));
    // Texts are compared and not pointers, because after a new fetch the same word may be a
    // different object.
    std::set<std::string> texts;
    for (size_t i = 0; i < Set::Size; ++i) {
        EXPECT_NE((set->words[i]->Phonics() & set->phonics[i]).Value(), 0) << set->words[i]->Text();
        texts.insert(set->words[i]->Text());
    }
    EXPECT_EQ(texts.size(), Set::Size);
}

// Every dealt word uses only the phonics the child has been taught and contains the one asked for;
// most candidates here contain the phonic but also use a later one.
TEST_F(ContentTest, DealtWordsUseOnlyCoveredPhonicsAndContainTheRequiredOne) {
    const std::vector<WordSpec> pool = {
        {"sat", {"s", "a", "t"}},   {"pin", {"p", "i", "n"}},         {"nap", {"n", "a", "p"}},
        {"map", {"m", "a", "p"}},   {"red", {"r", "e", "d"}},         {"dog", {"d", "o", "g"}},
        {"log", {"l", "o", "g"}},   {"bus", {"b", "u", "s"}},         {"tooth", {"t", "ooo", "th"}},
        {"snail", {"s", "n", "ai", "l"}}, {"star", {"s", "t", "ar"}}, {"ship", {"sh", "i", "p"}},
        {"zip", {"z", "i", "p"}},   {"sheep", {"sh", "ee", "p"}},     {"jam", {"j", "a", "m"}},
        {"boat", {"b", "oa", "t"}}, {"fox", {"f", "o", "x"}},         {"chop", {"ch", "o", "p"}},
    };
    struct Case {
        SetId covered;
        PhonicID required;
        int allowed;  // words of the pool that may be dealt
    };
    const SetId firstTwo = SetId::satipn | SetId::ckehrmd;
    const SetId firstThree = firstTwo | SetId::goulfb;
    // The counts follow from the pool. For the first set and p, "pin" and "nap" qualify, while
    // "zip", "ship" and "sheep" contain p but need z, sh or ee. For the first three sets and o,
    // "dog" and "log" qualify; "fox" needs x and "chop" needs ch.
    const std::vector<Case> cases = {
        {SetId::satipn, PhonicID::s(), 1}, {SetId::satipn, PhonicID::p(), 2}, {firstTwo, PhonicID::m(), 1},
        {firstThree, PhonicID::b(), 1},    {firstThree, PhonicID::o(), 2},    {SetId::All, PhonicID::th(), 1},
    };
    auto& manager = AddManager("http://127.0.0.1:9/unused");
    for (const auto& c : cases) {
        std::string row = std::to_string(static_cast<int>(c.covered)) + "/" + c.required.Name();
        // Dealt words leave the pool, so it is filled again for each row.
        ASSERT_TRUE(ContentManager::ImportWords(WordsJson(pool)));
        PhonicID covered = manager.GetContainedPhonics(c.covered);
        // Asks no more often than there are fitting words, so the manager has no reason to fetch a
        // new list.
        for (int deal = 0; deal < c.allowed; ++deal) {
            WordPtr dealt;
            WordRequest asked = ContentManager::GetWord(covered, c.required);
            // The handler needs the request number, so it can subscribe only after GetWord has
            // returned. This relies on the answer coming in a later frame and not inside that
            // call.
            auto handle = ContentManager::OnNextWord.Subscribe([&](const WordPtr& word, WordRequest request) {
                if (request == asked) dealt = word;
            });
            ASSERT_TRUE(host.RunUntilReal([&] { return dealt != nullptr; }, 5)) << row;
            // The handler refers to locals of this round, so it must be gone before they are.
            ContentManager::OnNextWord.Unsubscribe(handle);
            int64_t mask = dealt->Phonics().Value();
            // The inverted mask keeps only bits outside the covered sets, so a bit that is left is
            // a phonic not yet taught.
            EXPECT_EQ(mask & ~covered.Value(), 0) << row << ": " << dealt->Text() << " uses an uncovered phonic";
            EXPECT_NE(mask & c.required.Value(), 0) << row << ": " << dealt->Text();
        }
    }
}

// For each phonic the deal takes short words that show the card's letters first, then longer ones that
// show them, then words that spell the sound otherwise: corn, then popcorn, then ball and door for
// "or"; sun and bus, then umbrella, then mother for "u".
TEST_F(ContentTest, TheDealPrefersShortWordsThatSpellThePhonicAsItsCardShowsIt) {
    struct Case {
        PhonicID phonic;
        std::vector<WordSpec> pool;                // listed worst first
        std::vector<std::set<std::string>> dealt;  // the order of the deal, equals together
    };
    // Words of equal rank share a set, and that set is repeated for each place they may take:
    // "ball" and "door" can come third or fourth in either order.
    const std::vector<Case> cases = {
        {PhonicID::or_(),
         {{"ball", {"b", "or", "l"}},
          {"door", {"d", "or"}},
          {"popcorn", {"p", "o", "p", "ck", "or", "n"}},
          {"corn", {"ck", "or", "n"}}},
         {{"corn"}, {"popcorn"}, {"ball", "door"}, {"ball", "door"}}},
        {PhonicID::u(),
         {{"mother", {"m", "u", "thh"}},
          {"umbrella", {"u", "m", "b", "r", "e", "l"}},
          {"bus", {"b", "u", "s"}},
          {"sun", {"s", "u", "n"}}},
         {{"sun", "bus"}, {"sun", "bus"}, {"umbrella"}, {"mother"}}},
    };
    AddManager("http://127.0.0.1:9/unused");
    // Words of equal rank may come in a different order with each seed, while the order of the
    // ranks has to hold for all four.
    for (int seed = 1; seed <= 4; ++seed) {
        host::Random::Seed(seed);
        for (const auto& c : cases) {
            ASSERT_TRUE(ContentManager::ImportWords(WordsJson(c.pool)));
            // The same phonic is asked for once per word of the pool, so the whole pool is dealt
            // and the worst words appear too.
            auto words = DealList(static_cast<int>(c.dealt.size()), std::vector<PhonicRef>(c.dealt.size(), c.phonic));
            ASSERT_EQ(words.size(), c.dealt.size());
            for (size_t i = 0; i < words.size(); ++i) {
                EXPECT_TRUE(c.dealt[i].contains(words[i]->Text()))
                    << c.phonic.Name() << " deal " << i << ": " << words[i]->Text() << ", seed " << seed;
            }
        }
    }
}

TEST_F(ContentTest, APictureDeliveryReachesEveryWaitingWordAndOnlyItsOwnTakesIt) {
    AddManager("http://127.0.0.1:9/unused");
    auto cat = std::make_shared<Word>("cat", "cat", "http://127.0.0.1:9/cat.png", std::vector<std::string>{"a"});
    auto dog = std::make_shared<Word>("dog", "dog", "http://127.0.0.1:9/dog.png", std::vector<std::string>{"d"});
    // Loading makes each word listen for its picture; the delivery is then invoked by hand, so no
    // server is needed.
    cat->LoadWord();
    dog->LoadWord();
    int calls = 0;
    ContentManager::OnSpriteDownloaded.Subscribe([&](const std::string&, const auto&) { ++calls; });
    // "cat" leaves the event once it has its picture, and the counter, which subscribed after it,
    // must still be called.
    ContentManager::OnSpriteDownloaded.Invoke("cat", host::Picture::Create(4, 4));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(cat->DataLoaded());
    EXPECT_FALSE(dog->DataLoaded());
    EXPECT_EQ(ContentManager::OnSpriteDownloaded.Count(), 2u) << "dog and the counter still listen";
}

TEST_F(ContentTest, AFailedOrNonImagePictureIsDeliveredAbsent) {
    zibbo::testsupport::LocalHttpServer pictures;
    // The type says PNG but the body is plain text, so the download succeeds and the decoding
    // fails. The other path has no route, so the request itself fails.
    pictures.Routes().Get("/text.png", [](const auto&, auto& response) { response.set_content("hello", "image/png"); });
    pictures.Start();
    AddManager("http://127.0.0.1:9/unused");
    for (const auto& path : {std::string("/missing.png"), std::string("/text.png")}) {
        host::LogCapture log;
        // The optional tells "nothing delivered yet" apart from "delivered without a picture",
        // which a bare pointer could not.
        std::optional<std::shared_ptr<host::Picture>> delivered;
        auto handle = ContentManager::OnSpriteDownloaded.Subscribe(
            [&](const std::string& id, const std::shared_ptr<host::Picture>& picture) {
                if (id == path) delivered = picture;
            });
        // The path serves as the id too, so the handler can recognise its own delivery.
        ContentManager::FetchImage(path, pictures.Url(path));
        ASSERT_TRUE(host.RunUntilReal([&] { return delivered.has_value(); }, 10)) << path;
        EXPECT_FALSE(*delivered) << path;
        EXPECT_TRUE(log.Contains("Download failed: ")) << path;
        ContentManager::OnSpriteDownloaded.Unsubscribe(handle);
    }
}

}  // namespace
