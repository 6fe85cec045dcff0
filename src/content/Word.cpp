/*
 * Builds words from the content answer or from saved JSON, fetches their pictures and folds their
 * phonics into one mask. LoadWord listens to a shared picture event, and OnPictureDelivered picks
 * out the delivery whose id is this word's text. Saving goes through decimal mask strings, made by
 * BeforeSave and read by AfterLoad; picture and audio are not written.
 */
#include "content/Word.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "content/ContentManager.h"
#include "host/core/Log.h"

namespace {

// A missing member or one of another type reads as empty text, so one odd field does not lose the
// word.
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

}  // namespace

Word::Word(std::string wordText, std::string ttsText, std::string imageUrl,
           const std::vector<std::string>& phonicLabels)
    : text(std::move(wordText)), tts(std::move(ttsText)), imageURL(std::move(imageUrl)) {
    for (const auto& label : phonicLabels) {
        // An unknown label is stored as an absent entry, which Phonics counts as 0; an empty label
        // is not stored.
        if (!label.empty()) phonics.push_back(PhonicID::FromString(label));
    }
}

// A label that names no phonic adds nothing to the word, which is still dealt for its other phonics;
// the warning points at the content to mend.
std::shared_ptr<Word> Word::FromContent(const nlohmann::json& element) {
    auto labels = PhonicLabels(element);
    auto text = TextMember(element, "text");
    for (const auto& label : labels) {
        // Checked here because the constructor stores the lookup's result without reporting a
        // failed one.
        if (!label.empty() && !PhonicID::FromString(label)) {
            host::Log::Warning("Content manager: word \"" + text + "\" has an unknown phonic label \"" + label +
                               "\"; skipped");
        }
    }
    return std::make_shared<Word>(text, TextMember(element, "tts"), TextMember(element, "imageURL"), labels);
}

// The result points into the answer, so it is valid only while that object lives unchanged.
const nlohmann::json* Word::ContentElements(const nlohmann::json& answer) {
    if (!answer.is_object()) return nullptr;
    auto categories = answer.find("categories");
    return categories != answer.end() && categories->is_array() ? &*categories : nullptr;
}

PhonicID Word::Phonics() const {
    PhonicID mask = PhonicID::None();
    // Labels "s", "a" and "t" give 1 | 2 | 4 = 7.
    for (const auto& id : phonics) mask = mask | id;
    return mask;
}

void Word::LoadWord() {
    // A word that has its picture asks for nothing; one whose download failed may be loaded again.
    if (illustration) return;
    // Subscribed before the fetch so that no delivery is missed. The handler holds this object's
    // address, so the word must stay in place while it listens.
    pictureDelivery = ContentManager::OnSpriteDownloaded.Listen(
        [this](const std::string& id, const std::shared_ptr<host::Picture>& picture) {
            OnPictureDelivered(id, picture);
        });
    ContentManager::FetchImage(text, imageURL);
}

void Word::OnPictureDelivered(const std::string& id, const std::shared_ptr<host::Picture>& picture) {
    if (id != text) return;
    pictureDelivery.Reset();
    // A null picture ends the wait as well and leaves the word without an illustration.
    illustration = picture;
}

void Word::UnloadWord() {
    // Drops this word's hold alone: a copy sharing the picture keeps it, and the address remains
    // for a later LoadWord.
    illustration.reset();
    audio.reset();
}

// The copy shares picture and audio but not a pending subscription, so it does not receive a
// picture this word still awaits.
std::shared_ptr<Word> Word::Copy() const {
    auto copy = std::make_shared<Word>();
    copy->text = text;
    copy->tts = tts;
    copy->imageURL = imageURL;
    copy->illustration = illustration;
    copy->audio = audio;
    copy->phonics = phonics;
    copy->phonicsSerial = phonicsSerial;
    return copy;
}

void Word::BeforeSave() {
    phonicsSerial.clear();
    // An absent phonic is saved as "0" and returns as None, which leaves the mask the same.
    for (const auto& id : phonics) phonicsSerial.push_back(std::to_string(id ? id->Value() : 0));
}

void Word::AfterLoad() {
    phonics.clear();
    for (const auto& serial : phonicsSerial) {
        phonics.push_back(PhonicID::FromValue(std::strtoll(serial.c_str(), nullptr, 10)));
    }
}

nlohmann::json Word::ToJson() {
    BeforeSave();
    return {{"text", text}, {"tts", tts}, {"imageURL", imageURL}, {"phonicsSerial", phonicsSerial}};
}

std::shared_ptr<Word> Word::FromJson(const nlohmann::json& json) {
    auto word = std::make_shared<Word>();
    if (!json.is_object()) return word;
    word->text = json.value("text", "");
    word->tts = json.value("tts", "");
    word->imageURL = json.value("imageURL", "");
    if (auto it = json.find("phonicsSerial"); it != json.end() && it->is_array()) {
        for (const auto& serial : *it) {
            if (serial.is_string()) word->phonicsSerial.push_back(serial.get<std::string>());
        }
    }
    // Must follow the loop above, since it rebuilds the phonics from the strings gathered there.
    word->AfterLoad();
    return word;
}
