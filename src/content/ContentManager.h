#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/Phonic.h"
#include "content/PhonicID.h"
#include "content/Set.h"
#include "content/SetId.h"
#include "content/Word.h"
#include "content/WordRequest.h"
#include "host/audio/AudioClip.h"
#include "host/core/HostEvent.h"
#include "host/core/SingleInstance.h"
#include "host/ui/Picture.h"

// The process-wide word content manager: fetches word lists (keeping the last good one in the
// preference store), deals words under phonics constraints, downloads word pictures, and holds the
// catalogue of phonics and sets.
class ContentManager : public host::SingleInstance<ContentManager> {
  public:
    static constexpr const char* LatestContentKey = "LatestContent";

    // Settings; the defaults come from the build.
    std::string wordsURL;
    int wordFetchCount = 30;
    // The catalogue (content configuration).
    std::vector<SetPtr> sets;
    std::vector<Phonic> phonics;
    // Words with packaged pictures and sounds, offered while the device has no network and dealt
    // when no word of the pool can meet a request. Read from the packaged list over the first frames
    // unless the scene configures its own.
    std::vector<WordPtr> defaultWords;
    // The pool that words are dealt from; every import replaces it.
    std::vector<WordPtr> words;
    PhonicID phonicCheck = PhonicID::None();

    ContentManager();

    static inline bool contentFetched = false;
    static inline host::HostEvent<std::string, std::shared_ptr<host::Picture>> OnSpriteDownloaded;
    static inline host::HostEvent<std::string, std::shared_ptr<host::AudioClip>> OnAudioDownloaded;
    // A word was dealt for a request (also each word of a list); an empty pointer when no word,
    // not even a packaged one, could meet it.
    static inline host::HostEvent<WordPtr, WordRequest> OnNextWord;
    static inline host::HostEvent<std::vector<WordPtr>, WordRequest> OnWordListLoaded;

    static ContentManager* Instance() { return instance; }
    // The pool while the device reports a network, the default words while it reports none.
    static const std::vector<WordPtr>& Words();

    static void GetContent();
    // Replaces the pool with the words of a word-content response. A response that is not a word
    // list, or holds no usable word, keeps the pool and returns false (the reason is logged).
    static bool ImportWords(const std::string& wordsJson);
    // Requests answer in a later frame, so the caller holds the returned request before its answer
    // arrives; 0 (and no answer) when there is no manager.
    static WordRequest GetWord(PhonicRef coveredPhonics, PhonicRef mustContain);
    static WordRequest GetWords(int count, PhonicRef coveredPhonics, std::vector<PhonicRef> mustContain);
    static void FetchImage(const std::string& id, const std::string& url);

    const Phonic* GetPhonic(const PhonicRef& id) const;
    const Phonic* GetPhonic(const std::string& s) const;
    const Phonic* GetRandomPhonic(const PhonicRef& options) const;
    SetPtr GetSet(SetId id) const;
    PhonicID GetContainedPhonics(SetId setId) const;
    // A copy of a packaged word under the constraints (logged as dealt), one that none of `besides`
    // already is when another fits; empty, with an error, when none meets them.
    WordPtr DefaultWord(const PhonicID& covered, const PhonicID& mustContain,
                        const std::vector<WordPtr>& besides = {}) const;

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

  private:
    static ContentManager* Require(const char* operation);
    bool Import(const std::string& wordsJson);
    void ReportCoverage() const;

    host::Routine _LoadDefaultWords();
    host::Routine _GetContent();
    host::Routine _GetWord(PhonicRef coveredPhonics, PhonicRef mustContain, WordRequest request);
    host::Routine _GetWords(int count, PhonicRef coveredPhonics, std::vector<PhonicRef> mustContain,
                            WordRequest request);
    // Deals one word: from the pool, from a fresh list when the pool has none, else a copy of a
    // packaged word. Among the words that meet the request, short ones that spell the required phonic
    // as its card shows it come first (CardSpelling), then the ones that spell it otherwise. A word of
    // the same text as one of `besides` (the list being dealt) is never dealt again.
    host::RoutineOf<WordPtr> Deal(PhonicID covered, PhonicID mustContain, std::vector<WordPtr> besides = {});
    host::Routine _FetchImage(std::string id, std::string url);

    static constexpr int defaultWordsPerFrame = 4;

    static inline WordRequest lastRequest = 0;
};
