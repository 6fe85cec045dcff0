#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "host/core/Event.h"
#include "host/ui/Picture.h"

namespace Quorvel {

// One content item of the category content service. Items waiting for their picture are
// subscribed to the manager, so they live behind a CategoryPtr and are not copied.
class Category {
  public:
    // Reads "text", "tts", "imageUrl" and "metadata" from one element of "categories": a missing
    // member stays absent, an object or array member becomes "".
    explicit Category(const nlohmann::json& categoryJson);
    Category(std::string fullText, std::string keytextToSpeech, std::string url, std::string m_data);
    // Not copied: its subscription's handler refers to this object.
    Category(const Category&) = delete;
    Category& operator=(const Category&) = delete;

    std::optional<std::string> text;
    std::optional<std::string> tts;
    std::optional<std::string> imageURL;
    std::optional<std::string> metadata;
    std::shared_ptr<host::Picture> illustration;

    std::string Text() const { return text.value_or(""); }
    std::string TTS() const { return tts.value_or(""); }
    std::string Metadata() const { return metadata.value_or(""); }
    const std::shared_ptr<host::Picture>& Illustration() const { return illustration; }

    // Tries a failing picture this often in all, waiting twice as long before each new try.
    static constexpr int MaxPictureAttempts = 4;
    static constexpr double FirstRetrySeconds = 1;

    // Asks the manager for the picture; a failed download asks again after a while, and gives up
    // (with a warning) after MaxPictureAttempts tries.
    void GetImage();

  private:
    void RequestImage(double delaySeconds);
    void OnPictureDelivered(const std::string& id, const std::shared_ptr<host::Picture>& picture);

    host::Subscription pictureDelivery;
    int pictureAttempts = 0;
};

using CategoryPtr = std::shared_ptr<Category>;

}  // namespace Quorvel
