#include "content/Word.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "content/ContentManager.h"

Word::Word(std::string wordText, std::string ttsText, std::string imageUrl,
           const std::vector<std::string>& phonicLabels)
    : text(std::move(wordText)), tts(std::move(ttsText)), imageURL(std::move(imageUrl)) {
    for (const auto& label : phonicLabels) {
        if (!label.empty()) phonics.push_back(PhonicID::FromString(label));
    }
}

Word::~Word() {
    StopListening();
}

PhonicID Word::Phonics() const {
    PhonicID mask = PhonicID::None();
    for (const auto& id : phonics) mask = mask | id;
    return mask;
}

void Word::LoadWord() {
    if (illustration) return;
    StopListening();
    pictureHandle = ContentManager::OnSpriteDownloaded.Subscribe(
        [this](const std::string& id, const std::shared_ptr<host::Picture>& picture) {
            OnPictureDelivered(id, picture);
        });
    ContentManager::FetchImage(text, imageURL);
}

void Word::OnPictureDelivered(const std::string& id, const std::shared_ptr<host::Picture>& picture) {
    if (id != text) return;
    StopListening();
    illustration = picture;
}

void Word::StopListening() {
    if (pictureHandle == 0) return;
    ContentManager::OnSpriteDownloaded.Unsubscribe(pictureHandle);
    pictureHandle = 0;
}

void Word::UnloadWord() {
    illustration.reset();
    audio.reset();
}

void Word::BeforeSave() {
    phonicsSerial.clear();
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
    word->AfterLoad();
    return word;
}
