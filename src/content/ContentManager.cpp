#include "content/ContentManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "settings/QVSettings.h"
#include "content/PhonicsCatalogue.h"
#include "content/PictureDownload.h"
#include "content/WebOutcome.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/net/Network.h"
#include "host/net/WebRequest.h"
#include "host/util/BuildSettings.h"
#include "host/util/Prefs.h"
#include "host/util/Random.h"

namespace {

bool Online() {
    return host::Network::Reachability() != host::NetworkReachability::NotReachable;
}

std::string TextMember(const nlohmann::json& element, const char* key) {
    auto it = element.find(key);
    return it != element.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<std::string> PhonicLabels(const nlohmann::json& element) {
    std::vector<std::string> labels;
    auto metadata = element.find("metadata");
    if (metadata == element.end() || !metadata->is_object()) return labels;
    auto list = metadata->find("phonics");
    if (list == metadata->end() || !list->is_array()) return labels;
    for (const auto& label : *list) {
        if (label.is_string()) labels.push_back(label.get<std::string>());
    }
    return labels;
}

// A label that names no phonic adds nothing to the word, which is still dealt for its other phonics;
// the warning points at the content to mend.
WordPtr BuildWord(const nlohmann::json& element) {
    auto labels = PhonicLabels(element);
    auto text = TextMember(element, "text");
    for (const auto& label : labels) {
        if (!label.empty() && !PhonicID::FromString(label)) {
            host::Log::Warning("Content manager: word \"" + text + "\" has an unknown phonic label \"" + label +
                               "\"; skipped");
        }
    }
    return std::make_shared<Word>(text, TextMember(element, "tts"), TextMember(element, "imageURL"), labels);
}

}  // namespace

ContentManager::ContentManager()
    : wordsURL(host::BuildSettings::Get("wordContentUrl")),
      sets(PhonicsCatalogue::DefaultSets()),
      phonics(PhonicsCatalogue::DefaultPhonics()) {}

void ContentManager::OnCreate() {
    if (instance && instance != this) {
        duplicate = true;
        host::HostObject::Destroy(*this);
        return;
    }
    instance = this;
    host::HostObject::DontDestroyOnLoad(Object());
}

// The fetch waits for the start so that the scene's settings (the address among them) are applied.
void ContentManager::OnStart() {
    if (!duplicate) GetContent();
}

void ContentManager::OnDestroy() {
    if (collectorHandle) OnNextWord.Unsubscribe(collectorHandle);
    if (instance != this) return;
    instance = nullptr;
    contentFetched = false;
}

ContentManager* ContentManager::Require(const char* operation) {
    if (!instance) host::Log::Error(std::string("Content manager: no content manager for ") + operation);
    return instance;
}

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

void ContentManager::GetWord(PhonicRef coveredPhonics, PhonicRef mustContain) {
    if (auto* manager = Require("GetWord")) manager->StartRoutine(manager->_GetWord(coveredPhonics, mustContain));
}

void ContentManager::GetWords(int count, PhonicRef coveredPhonics, std::vector<PhonicRef> mustContain) {
    if (auto* manager = Require("GetWords")) {
        manager->StartRoutine(manager->_GetWords(count, coveredPhonics, std::move(mustContain)));
    }
}

void ContentManager::FetchImage(const std::string& id, const std::string& url) {
    if (auto* manager = Require("FetchImage")) manager->StartRoutine(manager->_FetchImage(id, url));
}

host::Routine ContentManager::_GetContent() {
    while (!Online()) co_await host::NextFrame{};
    auto request = host::WebRequest::Get(wordsURL + "?count=" + std::to_string(wordFetchCount));
    request->SetHeader("Authorization", " Basic " + Quorvel::QVSettings::QuorvelCredentials());
    request->Send();
    co_await *request;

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
    auto json = nlohmann::json::parse(wordsJson, nullptr, false);
    auto categories = json.is_object() ? json.find("categories") : json.end();
    if (!json.is_object() || categories == json.end() || !categories->is_array()) {
        host::Log::Error("Content manager: the word content is not a word list; keeping the current words");
        return false;
    }
    std::vector<WordPtr> imported;
    PhonicID seen = phonicCheck;
    for (const auto& element : *categories) {
        auto word = element.is_object() ? BuildWord(element) : nullptr;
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
        if ((phonicCheck.Value() & (int64_t{1} << k)) == 0) message += "\n" + PhonicID::At(k).Name();
    }
    host::Log::Error(message);
}

std::vector<WordPtr> ContentManager::Matching(const PhonicID& covered, const PhonicID& mustContain) const {
    std::vector<WordPtr> matching;
    for (const auto& word : words) {
        int64_t mask = word->Phonics().Value();
        bool allowed = (covered.Value() & mask) == mask;
        bool contains = mustContain.Value() == 0 || (mustContain.Value() & mask) != 0;
        if (allowed && contains) matching.push_back(word);
    }
    return matching;
}

host::Routine ContentManager::_GetWord(PhonicRef coveredPhonics, PhonicRef mustContain) {
    PhonicID covered = coveredPhonics | 0;
    PhonicID required = mustContain | 0;
    auto matching = Matching(covered, required);
    if (matching.empty()) {
        co_await _GetContent();
        matching = Matching(covered, required);
    }
    if (matching.empty()) {
        // Nothing to deal even after a fresh list: the requester gets an empty word instead of waiting.
        host::Log::Error("Content manager: no word contains phonics " + std::to_string(required.Value()) + " within " +
                         std::to_string(covered.Value()));
        OnNextWord.Invoke(nullptr);
        co_return;
    }
    auto word = matching[static_cast<size_t>(host::Random::Range(0, static_cast<int>(matching.size())))];
    OnNextWord.Invoke(word);
    std::erase(words, word);
}

host::Routine ContentManager::_GetWords(int count, PhonicRef coveredPhonics, std::vector<PhonicRef> mustContain) {
    tempWords = std::vector<WordPtr>(static_cast<size_t>(std::max(count, 0)));
    tempWordsIndex = 0;
    collectorHandle = OnNextWord.Subscribe([this](const WordPtr& word) {
        if (tempWordsIndex < static_cast<int>(tempWords.size())) tempWords[static_cast<size_t>(tempWordsIndex)] = word;
        ++tempWordsIndex;
    });
    for (int i = 0; i < count; ++i) {
        auto required = i < static_cast<int>(mustContain.size()) ? mustContain[static_cast<size_t>(i)]
                                                                 : PhonicRef(PhonicID::None());
        co_await _GetWord(coveredPhonics, required);
    }
    OnNextWord.Unsubscribe(collectorHandle);
    collectorHandle = 0;
    OnWordListLoaded.Invoke(tempWords);
}

host::Routine ContentManager::_FetchImage(std::string id, std::string url) {
    std::shared_ptr<host::Picture> picture;
    std::string error;
    co_await PictureDownload::Run(url, picture, error);
    if (OnSpriteDownloaded.Count() == 0) co_return;
    if (!picture) host::Log::Warning("Download failed: " + error);
    OnSpriteDownloaded.Invoke(id, picture);
}

const Phonic* ContentManager::GetPhonic(const PhonicRef& id) const {
    auto it =
        std::find_if(phonics.begin(), phonics.end(), [&](const Phonic& p) { return PhonicRef(p.phonicID) == id; });
    return it == phonics.end() ? nullptr : &*it;
}

const Phonic* ContentManager::GetPhonic(const std::string& s) const {
    auto it = std::find_if(phonics.begin(), phonics.end(), [&](const Phonic& p) { return p.name == s; });
    return it == phonics.end() ? nullptr : &*it;
}

const Phonic* ContentManager::GetRandomPhonic(const PhonicRef& options) const {
    std::vector<const Phonic*> candidates;
    for (const auto& record : phonics) {
        if ((record.phonicID & options).Value() != 0) candidates.push_back(&record);
    }
    if (candidates.empty()) return nullptr;
    return candidates[static_cast<size_t>(host::Random::Range(0, static_cast<int>(candidates.size())))];
}

SetPtr ContentManager::GetSet(SetId id) const {
    if (id == SetId::None) id = SetId::satipn;
    auto it = std::find_if(sets.begin(), sets.end(), [&](const SetPtr& set) { return set && set->id == id; });
    return it == sets.end() ? nullptr : *it;
}

PhonicID ContentManager::GetContainedPhonics(SetId setId) const {
    if (setId == SetId::None) setId = SetId::satipn;
    PhonicID contained = PhonicID::None();
    for (int32_t flag = 1; auto set = GetSet(static_cast<SetId>(flag)); flag <<= 1) {
        if (HasAny(setId, static_cast<SetId>(flag))) contained = contained | set->Phonics();
    }
    return contained;
}
