/*
 * Keeps a pool of words and deals from it under phonics constraints. A word request looks up the
 * one instance, starts a routine on it and returns a number; the answer comes later through the
 * static events with that same number. Downloaded and cached lists both go through Import, which
 * replaces the pool, while Deal takes each pool word it hands out off the pool. When nothing in
 * the pool fits, Deal awaits a new fetch and then falls back to a copy of a packaged word.
 */
#include "content/ContentManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "content/DefaultWords.h"
#include "content/PhonicsCatalogue.h"
#include "content/PictureDownload.h"
#include "content/WebOutcome.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/net/Network.h"
#include "host/net/WebRequest.h"
#include "host/util/BuildSettings.h"
#include "host/util/Json.h"
#include "host/util/Prefs.h"
#include "host/util/Random.h"
#include "settings/QVSettings.h"
#include "spelling/CardSpelling.h"

namespace {

bool Online() {
    return host::Network::Reachability() != host::NetworkReachability::NotReachable;
}

// The words of `from` that use only covered phonics and, unless nothing is required, contain one of
// the required ones.
std::vector<WordPtr> Matching(const std::vector<WordPtr>& from, const PhonicID& covered, const PhonicID& mustContain) {
    // Phonics are compared as bit masks. With `covered` 7, a word of mask 6 is allowed (7 & 6 =
    // 6), but one of mask 12 is not (7 & 12 = 4). For `mustContain` one shared bit is enough, even
    // when several are set.
    std::vector<WordPtr> matching;
    for (const auto& word : from) {
        int64_t mask = word->Phonics().Value();
        bool allowed = (covered.Value() & mask) == mask;
        bool contains = mustContain.Value() == 0 || (mustContain.Value() & mask) != 0;
        if (allowed && contains) matching.push_back(word);
    }
    return matching;
}

// The word's best place in the deal among the required phonics it holds; every word ranks alike when
// nothing is required.
int DealRank(const Word& word, const PhonicID& mustContain) {
    // Lower ranks are better. Words that passed Matching share a bit with a non-empty requirement,
    // so for them the 0 applies just when nothing is required; otherwise the search starts at the
    // worst rank and each required phonic held can lower it.
    const int64_t held = word.Phonics().Value() & mustContain.Value();
    int best = held == 0 ? 0 : CardSpelling::lastRank;
    for (int k = 0; k < PhonicID::Count; ++k) {
        if ((held >> k) & 1) best = std::min(best, CardSpelling::Rank(word.Text(), PhonicID::At(k).Name()));
    }
    return best;
}

// The words of `matching` that the deal prefers: those of the best rank among them.
std::vector<WordPtr> Preferred(std::vector<WordPtr> matching, const PhonicID& mustContain) {
    // The best rank has to be known before anything is erased, hence two passes. Ranks 1, 0 and 0
    // leave the last two words, and Pick then chooses between them at random.
    int best = CardSpelling::lastRank;
    for (const auto& word : matching) best = std::min(best, DealRank(*word, mustContain));
    std::erase_if(matching, [&](const WordPtr& word) { return DealRank(*word, mustContain) != best; });
    return matching;
}

// True when one of `besides` is a word of the same text: a list fetched again can bring back a word the
// set being dealt already holds, and a set shows each word once.
bool Taken(const WordPtr& word, const std::vector<WordPtr>& besides) {
    // The null check matters because _GetWords passes its whole list, whose slots not yet dealt
    // are still empty pointers.
    return std::any_of(besides.begin(), besides.end(),
                       [&](const WordPtr& other) { return other && other->Text() == word->Text(); });
}

// `words` must not be empty, as an index is always read. The result refers into `words`, so a
// caller passing a temporary must copy the pointer or finish with it in the same expression.
const WordPtr& Pick(const std::vector<WordPtr>& words) {
    return words[static_cast<size_t>(host::Random::Range(0, static_cast<int>(words.size())))];
}

// A phonic's name (or "All"), else the mask's value.
std::string Describe(const PhonicID& mask) {
    // A combined mask has no listed name, so a mask with bits 0 and 1 is described as "3".
    auto named = PhonicID::FromValue(mask.Value());
    return named.Name().empty() ? std::to_string(mask.Value()) : named.Name();
}

}  // namespace

ContentManager::ContentManager()
    : wordsURL(host::BuildSettings::Get("wordContentUrl")),
      sets(PhonicsCatalogue::DefaultSets()),
      phonics(PhonicsCatalogue::DefaultPhonics()) {}

// If registration fails this object loads nothing, and the IsInstance checks in OnStart and
// OnDestroy keep it from fetching or resetting the shared state.
void ContentManager::OnCreate() {
    if (!RegisterInstance()) return;
    StartRoutine(_LoadDefaultWords());
}

// The fetch waits for the start so that the scene's settings (the address among them) are applied.
void ContentManager::OnStart() {
    if (IsInstance()) GetContent();
}

// `contentFetched` is static and outlives the object, so it is reset here for the next manager.
void ContentManager::OnDestroy() {
    if (!IsInstance()) return;
    UnregisterInstance();
    contentFetched = false;
}

ContentManager* ContentManager::Require(const char* operation) {
    if (!instance) host::Log::Error(std::string("Content manager: no content manager for ") + operation);
    return instance;
}

// The result refers to the live list, which deals shrink and imports replace, so don't iterate
// over it across frames. The static empty list gives the reference something to point to without a
// manager.
const std::vector<WordPtr>& ContentManager::Words() {
    static const std::vector<WordPtr> none;
    if (!instance) return none;
    return Online() ? instance->words : instance->defaultWords;
}

void ContentManager::GetContent() {
    if (auto* manager = Require("GetContent")) manager->StartRoutine(manager->_GetContent());
}

bool ContentManager::ImportWords(const std::string& wordsJson) {
    auto* manager = Require("ImportWords");
    return manager && manager->Import(wordsJson);
}

// The number is raised before use, so the first request gets 1 and 0 stays free to mean that there
// is no manager.
WordRequest ContentManager::GetWord(PhonicRef coveredPhonics, PhonicRef mustContain) {
    auto* manager = Require("GetWord");
    if (!manager) return 0;
    manager->StartRoutine(manager->_GetWord(coveredPhonics, mustContain, ++lastRequest));
    return lastRequest;
}

WordRequest ContentManager::GetWords(int count, PhonicRef coveredPhonics, std::vector<PhonicRef> mustContain) {
    auto* manager = Require("GetWords");
    if (!manager) return 0;
    // The routine takes its arguments by value because it runs on after this call has returned.
    manager->StartRoutine(manager->_GetWords(count, coveredPhonics, std::move(mustContain), ++lastRequest));
    return lastRequest;
}

void ContentManager::FetchImage(const std::string& id, const std::string& url) {
    if (auto* manager = Require("FetchImage")) manager->StartRoutine(manager->_FetchImage(id, url));
}

// Reading all the packaged pictures and clips at once would hold up a frame for some 70 ms, so a few
// words are read each frame. A scene that configures its own default words keeps them.
host::Routine ContentManager::_LoadDefaultWords() {
    // The wait comes before the check, so that words the scene configures in the meantime are seen
    // and kept.
    co_await host::NextFrame{};
    if (!defaultWords.empty()) co_return;
    int inFrame = 0;
    for (const auto& entry : DefaultWords::Entries()) {
        if (auto word = DefaultWords::LoadWord(entry)) defaultWords.push_back(std::move(word));
        // Entries are counted whether or not they gave a word, since a failed load costs time too.
        // With a limit of 4, ten entries are spread over three frames.
        if (++inFrame < defaultWordsPerFrame) continue;
        inFrame = 0;
        co_await host::NextFrame{};
    }
}

// Checks once a frame until a network is reported, so a Deal awaiting this routine waits as well.
host::Routine ContentManager::_GetContent() {
    while (!Online()) co_await host::NextFrame{};
    auto request = host::WebRequest::Get(wordsURL + "?count=" + std::to_string(wordFetchCount));
    request->SetHeader("Authorization", " Basic " + Quorvel::QVSettings::QuorvelCredentials());
    request->Send();
    co_await *request;

    // Import runs only on a successful answer. If it rejects the text it has logged the reason
    // itself, so the block below reports just failed requests, and both cases go on to the cached
    // list.
    if (WebOutcome::Succeeded(*request) && Import(request->Text())) {
        // Only a list that imported is kept, so a damaged answer never replaces a good cached one.
        host::Prefs::SetString(LatestContentKey, request->Text());
        host::Prefs::Save();
        contentFetched = true;
        co_return;
    }
    if (!WebOutcome::Succeeded(*request)) {
        host::Log::Error("Code: " + std::to_string(static_cast<int64_t>(request->Status())) +
                         ", Error: " + WebOutcome::ErrorText(*request));
    }
    if (!host::Prefs::HasKey(LatestContentKey)) co_return;
    host::Log::Warning("Loading cached content");
    if (Import(host::Prefs::GetString(LatestContentKey))) contentFetched = true;
}

bool ContentManager::Import(const std::string& wordsJson) {
    auto json = host::Json::Parse(wordsJson);
    const auto* categories = Word::ContentElements(json);
    if (!categories) {
        host::Log::Error("Content manager: the word content is not a word list; keeping the current words");
        return false;
    }
    // The new list is built aside and moved into `words` at the very end, so a rejected answer
    // leaves both the pool and `phonicCheck` as they were.
    std::vector<WordPtr> imported;
    // Starting from `phonicCheck` makes coverage add up over successive imports: a phonic seen in
    // an earlier list is not reported missing later.
    PhonicID seen = phonicCheck;
    for (const auto& element : *categories) {
        auto word = element.is_object() ? Word::FromContent(element) : nullptr;
        if (!word) continue;
        seen = seen | word->Phonics();
        imported.push_back(std::move(word));
    }
    if (imported.empty()) {
        host::Log::Error("Content manager: the word content holds no usable word; keeping the current words");
        return false;
    }
    phonicCheck = seen;
    ReportCoverage();
    words = std::move(imported);
    return true;
}

void ContentManager::ReportCoverage() const {
    if (phonicCheck == PhonicID::All()) return;
    std::string message = "Incomplete Phonic Coverage \n Missing Phonics:  ";
    for (int k = 0; k < PhonicID::Count; ++k) {
        // The 1 must be 64 bits wide, as k runs up to 41.
        if ((phonicCheck.Value() & (int64_t{1} << k)) == 0) message += "\n" + PhonicID::At(k).Name();
    }
    host::Log::Error(message);
}

host::Routine ContentManager::_GetWord(PhonicRef coveredPhonics, PhonicRef mustContain, WordRequest request) {
    co_await host::NextFrame{};
    WordPtr word = co_await Deal(coveredPhonics | 0, mustContain | 0);
    OnNextWord.Invoke(word, request);
}

// Each list is assembled in its own routine, so lists asked for at the same time (the next set's
// prefetch and an intro) never mix.
host::Routine ContentManager::_GetWords(int count, PhonicRef coveredPhonics, std::vector<PhonicRef> mustContain,
                                        WordRequest request) {
    co_await host::NextFrame{};
    // A negative count gives an empty list, which is still announced through OnWordListLoaded.
    std::vector<WordPtr> list(static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < list.size(); ++i) {
        // Requirements pair with words by position. For a count of 3 and one requirement, the
        // first word must meet it and the other two need only stay within the covered phonics. An
        // absent entry counts as None.
        PhonicID required = i < mustContain.size() ? mustContain[i] | 0 : PhonicID::None();
        // Deal gets a copy of the list so far, so words already dealt are not repeated from the
        // pool. A failed deal leaves an empty pointer in its slot and the list keeps its length.
        list[i] = co_await Deal(coveredPhonics | 0, required, list);
        OnNextWord.Invoke(list[i], request);
    }
    OnWordListLoaded.Invoke(list, request);
}

host::RoutineOf<WordPtr> ContentManager::Deal(PhonicID covered, PhonicID mustContain, std::vector<WordPtr> besides) {
    // Run again after the fetch, because the await lets other routines deal from `words` or
    // replace it. The references it captures stay valid across the await since Deal holds its
    // parameters by value.
    const auto untaken = [&] {
        auto matching = Matching(words, covered, mustContain);
        std::erase_if(matching, [&](const WordPtr& word) { return Taken(word, besides); });
        return matching;
    };
    auto matching = untaken();
    if (matching.empty()) {
        co_await _GetContent();
        matching = untaken();
    }
    if (matching.empty()) co_return DefaultWord(covered, mustContain, besides);
    WordPtr dealt = Pick(Preferred(std::move(matching), mustContain));
    // Taking the word out keeps later requests from getting it again until an import brings it
    // back.
    std::erase(words, dealt);
    co_return dealt;
}

// A copy, so that unloading the dealt word keeps the packaged one loaded for the next time.
WordPtr ContentManager::DefaultWord(const PhonicID& covered, const PhonicID& mustContain,
                                    const std::vector<WordPtr>& besides) const {
    std::string wanted = "phonics " + Describe(mustContain) + " within " + Describe(covered);
    auto matching = Matching(defaultWords, covered, mustContain);
    // Words already in `besides` are avoided only while another one fits. If "cat" is the sole
    // match and is already in the list, it is dealt again rather than nothing.
    auto unused = matching;
    std::erase_if(unused, [&](const WordPtr& word) { return Taken(word, besides); });
    if (!unused.empty()) matching = std::move(unused);
    if (matching.empty()) {
        host::Log::Error("Content manager: no word, not even a packaged one, contains " + wanted);
        return nullptr;
    }
    auto word = Pick(Preferred(std::move(matching), mustContain))->Copy();
    host::Log::Warning("Content manager: no word of the word list contains " + wanted + "; dealing the packaged word \"" +
                       word->Text() + "\"");
    return word;
}

host::Routine ContentManager::_FetchImage(std::string id, std::string url) {
    co_await PictureDownload::Deliver(std::move(id), std::move(url), OnSpriteDownloaded);
}

const Phonic* ContentManager::GetPhonic(const PhonicRef& id) const {
    // Compares by mask value, so a nameless identifier finds its record, while an absent `id`
    // matches none. The pointer refers into `phonics` and is valid until that vector changes.
    auto it =
        std::find_if(phonics.begin(), phonics.end(), [&](const Phonic& p) { return PhonicRef(p.phonicID) == id; });
    return it == phonics.end() ? nullptr : &*it;
}

const Phonic* ContentManager::GetPhonic(const std::string& s) const {
    // The name must match exactly, including case.
    auto it = std::find_if(phonics.begin(), phonics.end(), [&](const Phonic& p) { return p.name == s; });
    return it == phonics.end() ? nullptr : &*it;
}

const Phonic* ContentManager::GetRandomPhonic(const PhonicRef& options) const {
    std::vector<const Phonic*> candidates;
    for (const auto& record : phonics) {
        // Sharing one bit with `options` is enough. Absent or empty options match nothing and give
        // null.
        if ((record.phonicID & options).Value() != 0) candidates.push_back(&record);
    }
    if (candidates.empty()) return nullptr;
    return candidates[static_cast<size_t>(host::Random::Range(0, static_cast<int>(candidates.size())))];
}

SetPtr ContentManager::GetSet(SetId id) const {
    // None stands for the set satipn here and in GetContainedPhonics.
    if (id == SetId::None) id = SetId::satipn;
    auto it = std::find_if(sets.begin(), sets.end(), [&](const SetPtr& set) { return set && set->id == id; });
    return it == sets.end() ? nullptr : *it;
}

PhonicID ContentManager::GetContainedPhonics(SetId setId) const {
    if (setId == SetId::None) setId = SetId::satipn;
    PhonicID contained = PhonicID::None();
    // Tries the flags 1, 2, 4 and so on, and stops at the first one without a set, so set ids must
    // use consecutive bits. Sets whose flag is in `setId` add their phonics: a value of 5 joins
    // the first and third sets.
    for (int32_t flag = 1; auto set = GetSet(static_cast<SetId>(flag)); flag <<= 1) {
        if (HasAny(setId, static_cast<SetId>(flag))) contained = contained | set->Phonics();
    }
    return contained;
}
