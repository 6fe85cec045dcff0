#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "content/PhonicID.h"
#include "content/SetId.h"
#include "content/Word.h"
#include "content/WordRequest.h"
#include "host/core/Event.h"

// One of the seven sets: its six phonics and, once loaded, six words, word i containing phonic i.
// A set waiting for its word list is subscribed to the content manager, so sets are not copied.
// It takes only the list it asked for, so several sets may load at once.
class Set {
  public:
    static constexpr int Size = 6;

    Set() = default;
    // Not copied: its subscription's handler refers to this object.
    Set(const Set&) = delete;
    Set& operator=(const Set&) = delete;

    SetId id = SetId::None;
    std::vector<PhonicRef> phonics = std::vector<PhonicRef>(Size);
    std::vector<WordPtr> words = std::vector<WordPtr>(Size);
    std::string phonicsSerialized;

    PhonicID Phonics() const;
    bool WordsLoaded() const;

    // A new record with the same id and the six phonics in random order, and no words.
    std::shared_ptr<Set> ShuffleSet() const;
    // Asks the content manager for six words, word i containing phonic i.
    void LoadWords();
    // Stops waiting for the list and gives each phonic whose word (or its picture) has not come a
    // packaged word, so a lesson can start without the network.
    void LoadDefaultWords();

    void BeforeSave();
    void AfterLoad();
    nlohmann::json ToJson();
    static std::shared_ptr<Set> FromJson(const nlohmann::json& json);

  private:
    void OnWordListLoaded(const std::vector<WordPtr>& newWords);

    host::Subscription listDelivery;
    WordRequest listRequest = 0;
};

using SetPtr = std::shared_ptr<Set>;
