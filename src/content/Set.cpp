/*
 * Fills a set's word slots from the content manager's list or from packaged words, and converts
 * the set to and from JSON. LoadWords subscribes and then asks; the list that arrives replaces the
 * words and starts each one's own loading, whose progress WordsLoaded reports. LoadDefaultWords
 * ends that wait and fills the slots still lacking a loaded word.
 */
#include "content/Set.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/ContentManager.h"
#include "host/util/Random.h"

PhonicID Set::Phonics() const {
    // An absent phonic adds 0; phonics 0 to 5 together give 63.
    PhonicID mask("", 0);
    for (const auto& id : phonics) mask = mask | id;
    return mask;
}

bool Set::WordsLoaded() const {
    // Without this test an empty list would pass the loop and count as loaded.
    if (words.empty()) return false;
    for (const auto& word : words) {
        if (!word || !word->DataLoaded()) return false;
    }
    return true;
}

std::shared_ptr<Set> Set::ShuffleSet() const {
    auto shuffled = std::make_shared<Set>();
    shuffled->id = id;
    // Drawing from a shrinking copy puts each phonic in one slot and leaves this set unchanged.
    // With fewer than six phonics the last slots stay absent.
    std::vector<PhonicRef> remaining(phonics.begin(), phonics.begin() + std::min<size_t>(Size, phonics.size()));
    for (size_t slot = 0; slot < shuffled->phonics.size() && !remaining.empty(); ++slot) {
        auto index = static_cast<size_t>(host::Random::Range(0, static_cast<int>(remaining.size())));
        shuffled->phonics[slot] = remaining[index];
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return shuffled;
}

void Set::LoadWords() {
    listDelivery =
        ContentManager::OnWordListLoaded.Listen([this](const std::vector<WordPtr>& newWords, WordRequest request) {
            if (request == listRequest) OnWordListLoaded(newWords);
        });
    listRequest = ContentManager::GetWords(Size, PhonicID::All(), phonics);
}

void Set::LoadDefaultWords() {
    // Done first, so that a list arriving late cannot overwrite the packaged words.
    listDelivery.Reset();
    const auto* content = ContentManager::Instance();
    if (!content) return;
    words.resize(Size);
    // A word still on its way is not shown: it must not keep a packaged word out either.
    for (auto& word : words) {
        if (word && !word->DataLoaded()) word = nullptr;
    }
    for (size_t i = 0; i < words.size() && i < phonics.size(); ++i) {
        // Or-ing with 0 turns the optional phonic into a plain identifier, with mask 0 when it is
        // absent.
        if (!words[i]) words[i] = content->DefaultWord(PhonicID::All(), phonics[i] | 0, words);
    }
}

void Set::OnWordListLoaded(const std::vector<WordPtr>& newWords) {
    listDelivery.Reset();
    words = newWords;
    for (const auto& word : words) {
        if (word) word->LoadWord();
    }
}

void Set::BeforeSave() {
    phonicsSerialized.clear();
    for (size_t i = 0; i < phonics.size() && i < static_cast<size_t>(Size); ++i) {
        if (i > 0) phonicsSerialized += ' ';
        // Phonics 0 to 5 in order give "1 2 4 8 16 32". An absent phonic is written as 0 and
        // therefore comes back as None, not as absent.
        phonicsSerialized += std::to_string(phonics[i] ? phonics[i]->Value() : 0);
    }
}

void Set::AfterLoad() {
    phonics.clear();
    std::stringstream pieces(phonicsSerialized);
    for (std::string piece; std::getline(pieces, piece, ' ');) {
        // strtoll gives 0 for a piece that is not a number, which becomes None.
        phonics.push_back(PhonicID::FromValue(std::strtoll(piece.c_str(), nullptr, 10)));
    }
}

nlohmann::json Set::ToJson() {
    BeforeSave();
    auto wordList = nlohmann::json::array();
    for (const auto& word : words) wordList.push_back(word ? word->ToJson() : nlohmann::json());
    return {{"id", static_cast<int32_t>(id)}, {"phonicsSerialized", phonicsSerialized}, {"words", wordList}};
}

std::shared_ptr<Set> Set::FromJson(const nlohmann::json& json) {
    auto set = std::make_shared<Set>();
    if (!json.is_object()) return set;
    // Bits beyond the seven sets are dropped: 130 becomes 2.
    set->id = static_cast<SetId>(json.value("id", 0) & static_cast<int32_t>(SetId::All));
    set->phonicsSerialized = json.value("phonicsSerialized", "");
    set->AfterLoad();
    if (auto it = json.find("words"); it != json.end() && it->is_array()) {
        set->words.clear();
        // A null or malformed entry keeps its place as an empty slot, so word i still belongs to
        // phonic i.
        for (const auto& word : *it) set->words.push_back(word.is_object() ? Word::FromJson(word) : nullptr);
    }
    return set;
}
