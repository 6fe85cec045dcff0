/*
 * Keeps one content item whose text fields may each be absent, and gets its picture through the
 * content manager's shared download event. GetImage starts a run of tries. Each try listens first
 * and then asks for the download, and the delivery handler keeps the picture, asks again after a
 * longer wait or gives up. The item's text is the id that pairs an answer with its request.
 */
#include "content/quorvel/Category.h"

#include <nlohmann/json.hpp>

#include "content/quorvel/ContentManager.h"
#include "host/core/Log.h"

namespace Quorvel {
namespace {

// A null member counts as absent, just like a missing one. A number or boolean becomes its JSON
// text, so 5 gives "5".
std::optional<std::string> PlainText(const nlohmann::json& element, const char* key) {
    if (!element.is_object()) return std::nullopt;
    auto it = element.find(key);
    if (it == element.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    if (it->is_structured()) return std::string();
    return it->dump();
}

}  // namespace

Category::Category(const nlohmann::json& categoryJson)
    : text(PlainText(categoryJson, "text")),
      tts(PlainText(categoryJson, "tts")),
      imageURL(PlainText(categoryJson, "imageUrl")),
      metadata(PlainText(categoryJson, "metadata")) {}

Category::Category(std::string fullText, std::string keytextToSpeech, std::string url, std::string m_data)
    : text(std::move(fullText)),
      tts(std::move(keytextToSpeech)),
      imageURL(std::move(url)),
      metadata(std::move(m_data)) {}

void Category::GetImage() {
    pictureAttempts = 0;
    RequestImage(0);
}

void Category::RequestImage(double delaySeconds) {
    ++pictureAttempts;
    pictureDelivery = ContentManager::OnSpriteDownloaded.Listen(
        [this](const std::string& id, const std::shared_ptr<host::Picture>& picture) {
            OnPictureDelivered(id, picture);
        });
    ContentManager::FetchImage(Text(), imageURL.value_or(""), delaySeconds);
}

// Asking again at once would send hundreds of requests a second to a server that is failing.
void Category::OnPictureDelivered(const std::string& id, const std::shared_ptr<host::Picture>& picture) {
    // The event is shared by all items, so answers carrying another id are ignored here.
    if (id != Text()) return;
    pictureDelivery.Reset();
    if (picture) {
        illustration = picture;
        return;
    }
    if (pictureAttempts >= MaxPictureAttempts) {
        host::Log::Warning("QV content manager: no picture for \"" + Text() + "\" after " +
                           std::to_string(pictureAttempts) + " tries; giving up");
        return;
    }
    // The waits after the first three failures are 1, 2 and 4 seconds; a fourth failure has
    // already returned above.
    RequestImage(FirstRetrySeconds * (1 << (pictureAttempts - 1)));
}

}  // namespace Quorvel
