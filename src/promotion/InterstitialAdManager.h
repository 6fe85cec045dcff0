#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <memory>
#include <string>

#include "host/core/ClockHold.h"
#include "host/core/HostEvent.h"
#include "content/PictureDownload.h"
#include "host/core/SingleInstance.h"
#include "host/core/Subscription.h"
#include "promotion/Ad.h"

namespace host {
class Animator;
class GraphicRaycaster;
class HostObject;
class Image;
}  // namespace host

// The app's own adverts: the list is fetched from `imageJSONUrl`, the entries under `appKey` meant
// for this app version are kept in `imgDict`, their pictures are downloaded into memory, and one can
// be shown as an overlay that holds the game clock (every timed routine stands still) until it is
// closed. The first manager is the one in force and is kept across scenes; a later one removes itself.
class InterstitialAdManager : public host::SingleInstance<InterstitialAdManager> {
  public:
    static constexpr const char* InstanceObjectName = "InterstitialAdManager";
    static constexpr int RequestTimeoutSeconds = 10;
    // More adverts than this in a list are left out: each costs a download and its picture's memory.
    static constexpr size_t MaxAdverts = 20;

    std::string imageJSONUrl;  // the build's "adsUrl" unless set
    std::string appKey;        // the app's id unless set: the member of the list with this app's adverts
    int displayTimeInterval = 1;        // minutes between adverts or prompts for one child
    float secondSinceStartTime = 600;   // no advert in the app's first ten minutes
    host::Image* image = nullptr;       // the overlay's picture
    host::GraphicRaycaster* graphicRaycaster = nullptr;  // on while an advert shows: it takes every touch
    host::HostObject* overlay = nullptr;                 // shown while an advert is
    host::Animator* anim = nullptr;                      // taken from the manager's own object; may be absent
    bool imageListFetched = false;
    int pictureTimeoutSeconds = PictureDownload::DefaultTimeoutSeconds;  // a picture server that never answers

    static inline host::HostEvent<std::string> OnImageCached;
    static inline host::HostEvent<> OnInterstitialShown;
    static inline host::HostEvent<> OnInterstitialClosed;
    static inline host::HostEvent<> OnInterstitialListLoaded;

    static bool ImageListFetched();
    static const std::map<std::string, Ad>& ImgDict();
    // Whether the current child last saw an advert or the prompt at least `displayTimeInterval`
    // whole minutes ago. Nothing is recorded here: the time is recorded when an advert shows.
    static bool CanShowImage();
    static void ImagesList();
    static void FetchImage(const std::string& id, const std::string& url);
    // Shows the advert `key` once the start delay is over, never during a recording turn or over
    // another advert, and never without a picture the display can draw (one whose texture could not
    // be made closes again at once); records the time for the current child.
    static void ShowImage(const std::string& key);
    static void CloseImage();
    static bool IsShowing();
    // The advert on screen, or none.
    static const Ad* ShownAd();

    // The app version's number: its first three characters ("1.4.2" gives 1.4); empty when they
    // are not one, which counts as lower than every advert's version.
    static std::optional<double> VersionNumber(const std::string& appVersion);

  protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    host::Routine _ImagesList();
    host::Routine _FetchImage(std::string id, std::string url);
    void Parse(const std::string& body);
    // Adds one entry of the list; false (with the reason) when it cannot be read.
    bool AddEntry(const nlohmann::json& entry, std::optional<double> appVersion, std::string& reason);
    void Show(Ad& ad);
    void Close();

    host::ClockHold clockHold;
    std::string shownKey;
    // Back closes the advert too, unless the parent gate is open over it (which back closes first).
    // Taken as the manager is made, before any scene's own use of the key.
    host::Subscription backKey;
};
