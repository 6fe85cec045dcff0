#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "content/PhonicID.h"
#include "host/audio/AudioClip.h"
#include "host/core/Event.h"
#include "host/ui/Picture.h"

// A word the child reads and says: its text, speech text, picture and the phonics it contains.
// Words have identity (the content manager removes a dealt word by identity), so they live behind
// a WordPtr and are not copied.
class Word {
  public:
    Word() = default;
    // Empty labels are skipped; a label naming no phonic keeps an absent entry.
    Word(std::string wordText, std::string ttsText, std::string imageUrl, const std::vector<std::string>& phonicLabels);
    // A word from one element of a word-content answer ("text", "tts", "imageURL" and the labels
    // under "metadata"/"phonics"); a label that names no phonic is warned about.
    static std::shared_ptr<Word> FromContent(const nlohmann::json& element);
    // The "categories" array of a word-content answer; null when the answer is not a word list.
    static const nlohmann::json* ContentElements(const nlohmann::json& answer);
    // Not copied: its subscription's handler refers to this object.
    Word(const Word&) = delete;
    Word& operator=(const Word&) = delete;

    std::string text;
    std::string tts;
    std::string imageURL;
    std::shared_ptr<host::Picture> illustration;
    std::shared_ptr<host::AudioClip> audio;
    std::vector<PhonicRef> phonics;
    std::vector<std::string> phonicsSerial;

    const std::string& Text() const { return text; }
    const std::string& TTS() const { return tts; }
    const std::shared_ptr<host::Picture>& Illustration() const { return illustration; }
    const std::shared_ptr<host::AudioClip>& Audio() const { return audio; }
    const std::vector<PhonicRef>& PhonicsList() const { return phonics; }
    PhonicID Phonics() const;
    bool DataLoaded() const { return illustration != nullptr; }

    // Asks the content manager for the picture unless it is already loaded.
    void LoadWord();
    void UnloadWord();
    // A new word with the same fields, picture and clip, so that it can be handed out and unloaded
    // without touching this one.
    std::shared_ptr<Word> Copy() const;

    void BeforeSave();
    void AfterLoad();
    // The persisted fields (text, tts, imageURL, phonicsSerial); the picture and clip are not.
    nlohmann::json ToJson();
    static std::shared_ptr<Word> FromJson(const nlohmann::json& json);

  private:
    void OnPictureDelivered(const std::string& id, const std::shared_ptr<host::Picture>& picture);

    host::Subscription pictureDelivery;
};

using WordPtr = std::shared_ptr<Word>;
