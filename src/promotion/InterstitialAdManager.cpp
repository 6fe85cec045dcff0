/*
 * Fetches the advert list, filters it, downloads pictures and shows one advert at a time.
 * ImagesList runs a routine that fills the shared map through Parse and AddEntry, then raises
 * OnInterstitialListLoaded. FetchImage attaches a picture to an entry of that map and raises
 * OnImageCached; ShowImage accepts only entries that have one. The clock hold is the single record
 * of whether an advert is on screen, so Show and Close must take and release it in step with the
 * overlay.
 */
#include "promotion/InterstitialAdManager.h"

#include <charconv>

#include "accounts/UserManager.h"
#include "assessment/KYSettings.h"
#include "content/PictureDownload.h"
#include "content/WebOutcome.h"
#include "host/anim/Animator.h"
#include "host/core/HostObject.h"
#include "host/core/HostScoped.h"
#include "host/core/Log.h"
#include "host/net/Network.h"
#include "host/net/WebRequest.h"
#include "host/ui/GraphicRaycaster.h"
#include "host/ui/Image.h"
#include "host/util/BuildSettings.h"
#include "host/util/Json.h"
#include "lesson/title/ParentGateManager.h"
#include "promotion/ShowGates.h"
#include "settings/AppIdentity.h"
#include "ui/SwipeManager.h"

namespace {

using nlohmann::json;

// The adverts of this run: kept for the life of the process, as the list is fetched only once.
std::map<std::string, Ad>& Adverts() {
    static std::map<std::string, Ad> adverts;
    // A static's initialiser runs once, so the clearing function is registered on the first call
    // only.
    static const unsigned long reset = host::HostScoped::Register([] { adverts.clear(); });
    (void)reset;
    return adverts;
}

void Write(const std::string& line, host::LogLevel level = host::LogLevel::Info) {
    host::Log::Write(level, "House ads: " + line);
}

std::optional<double> ReadNumber(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be the number: "1.4" gives 1.4, while "1.4b" and an empty text give
    // none.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The entry's "version" as a number (0 when missing or not one) and as text.
std::pair<double, std::string> ReadVersion(const json& entry) {
    auto found = entry.find("version");
    if (found == entry.end()) return {0, ""};
    if (found->is_number()) return {found->get<double>(), found->dump()};
    if (!found->is_string()) return {0, found->dump()};
    const auto& text = found->get_ref<const std::string&>();
    // The text "1.5" gives 1.5, while "beta" gives 0, which AddEntry takes as no version limit;
    // the text itself is kept either way.
    return {ReadNumber(text).value_or(0), text};
}

const std::string* StringMember(const json& entry, const char* name) {
    auto found = entry.find(name);
    return found != entry.end() && found->is_string() ? &found->get_ref<const std::string&>() : nullptr;
}

}  // namespace

void InterstitialAdManager::OnCreate() {
    if (!RegisterInstance()) return;
    anim = Object().GetComponent<host::Animator>();
    if (imageJSONUrl.empty()) imageJSONUrl = host::BuildSettings::Get("adsUrl");
    if (appKey.empty()) appKey = AppIdentity::AppId();
    backKey = SwipeManager::OnReturnButtonDetected.Listen([] {
        if (!ParentGateManager::instance || !ParentGateManager::instance->IsOpen()) CloseImage();
    });
}

// A picture whose texture the display could not make shows nothing: the screen would stand
// dimmed and still behind an empty advert.
void InterstitialAdManager::OnFrame() {
    const Ad* shown = ShownAd();
    // The picture pointer can be followed here, because ShowImage turns away adverts that have
    // none.
    if (!shown || shown->GetImage()->IsDrawable()) return;
    Write("the picture of the advert " + shown->GetID() + " cannot be drawn; closed", host::LogLevel::Warning);
    Close();
}

void InterstitialAdManager::OnDestroy() {
    UnregisterInstance();
}

bool InterstitialAdManager::ImageListFetched() {
    return instance && instance->imageListFetched;
}

const std::map<std::string, Ad>& InterstitialAdManager::ImgDict() {
    return Adverts();
}

bool InterstitialAdManager::CanShowImage() {
    return instance && ShowGates::IntervalPassed(instance->displayTimeInterval);
}

std::optional<double> InterstitialAdManager::VersionNumber(const std::string& appVersion) {
    // Fewer than three characters, such as "2", also count as no number.
    if (appVersion.size() < 3) return std::nullopt;
    return ReadNumber(std::string_view(appVersion).substr(0, 3));
}

void InterstitialAdManager::ImagesList() {
    if (!instance) {
        Write("no manager to fetch the advert list", host::LogLevel::Warning);
        return;
    }
    instance->StartRoutine(instance->_ImagesList());
}

host::Routine InterstitialAdManager::_ImagesList() {
    while (host::Network::Reachability() == host::NetworkReachability::NotReachable) co_await host::NextFrame{};
    auto request = host::WebRequest::Get(imageJSONUrl);
    request->SetTimeout(RequestTimeoutSeconds);
    request->Send();
    co_await *request;
    // A failed request leaves `imageListFetched` false and raises no event, so listeners to
    // OnInterstitialListLoaded hear nothing.
    if (!WebOutcome::Succeeded(*request)) {
        Write("Code: " + std::to_string(request->Status()) + ", Error: " + WebOutcome::ErrorText(*request),
              host::LogLevel::Error);
        co_return;
    }
    // Set before Parse, which raises the loaded event, so a listener that asks ImageListFetched
    // gets true. It says the list arrived, not that it held adverts.
    imageListFetched = true;
    Parse(request->Text());
}

void InterstitialAdManager::Parse(const std::string& body) {
    const json list = host::Json::Parse(body);
    // A list that is not an object yields end() as well, so one test below covers both cases.
    const auto mine = list.is_object() ? list.find(appKey) : list.end();
    if (mine == list.end() || !mine->is_array()) {
        Write("the advert list has no array \"" + appKey + "\"; no adverts", host::LogLevel::Warning);
    } else {
        const auto appVersion = VersionNumber(KrelbyLabs::KYSettings::Version());
        for (size_t i = 0; i < mine->size(); ++i) {
            // The limit counts adverts kept, not entries read, so skipped entries use up no place.
            // With 25 usable entries and an empty map, the loop stops at i = 20 and logs 5 left
            // out.
            if (Adverts().size() == MaxAdverts) {
                Write("the list has more adverts than " + std::to_string(MaxAdverts) + "; the other " +
                          std::to_string(mine->size() - i) + " are left out",
                      host::LogLevel::Warning);
                break;
            }
            std::string reason;
            if (!AddEntry((*mine)[i], appVersion, reason)) Write("advert " + std::to_string(i) + " skipped: " + reason);
        }
    }
    // Raised even when no advert was added, so whoever waits for the list can go on.
    OnInterstitialListLoaded.Invoke();
}

bool InterstitialAdManager::AddEntry(const json& entry, std::optional<double> appVersion, std::string& reason) {
    const std::string* id = entry.is_object() ? StringMember(entry, "id") : nullptr;
    const std::string* url = id ? StringMember(entry, "spriteurl") : nullptr;
    if (!id || !url) {
        reason = "it needs the texts \"id\" and \"spriteurl\"";
        return false;
    }
    auto [version, versionText] = ReadVersion(entry);
    // The entry's version is the first one that no longer gets the advert: with 1.5, app 1.4 keeps
    // it and app 1.5 skips it. Version 0 or an unreadable app version lets the entry through.
    if (version != 0 && appVersion && *appVersion >= version) {
        reason = "for app versions below " + versionText;
        return false;
    }
    // A repeated id keeps the first advert, which may already hold its picture.
    auto [added, fresh] = Adverts().try_emplace(*id, *id, *url, versionText);
    if (!fresh) {
        reason = "the id " + *id + " is taken";
        return false;
    }
    if (const std::string* app = StringMember(entry, "appid")) added->second.SetAppID(*app);
    return true;
}

void InterstitialAdManager::FetchImage(const std::string& id, const std::string& url) {
    if (!instance) return;
    instance->StartRoutine(instance->_FetchImage(id, url));
}

// The texts are taken by value because the routine is suspended during the download and may
// outlive the caller's strings.
host::Routine InterstitialAdManager::_FetchImage(std::string id, std::string url) {
    PictureDownload::Outcome download = co_await PictureDownload::Run(url, pictureTimeoutSeconds);
    if (!download.picture) {
        // Said whoever listens: an advert without its picture is never shown.
        Write("Download failed: " + download.error + " (advert " + id + ")", host::LogLevel::Warning);
    } else if (auto found = Adverts().find(id); found != Adverts().end()) {
        found->second.SetSprite(std::move(download.picture));
    } else {
        Write("No image loaded", host::LogLevel::Warning);
    }
    // Raised after a failed download too, so a listener must check imagedCached before it counts
    // on the picture.
    if (OnImageCached.Count() > 0) OnImageCached.Invoke(id);
}

bool InterstitialAdManager::IsShowing() {
    return instance && instance->clockHold.IsHeld();
}

const Ad* InterstitialAdManager::ShownAd() {
    if (!IsShowing()) return nullptr;
    auto found = Adverts().find(instance->shownKey);
    return found == Adverts().end() ? nullptr : &found->second;
}

void InterstitialAdManager::ShowImage(const std::string& key) {
    // The interval between adverts is not tested here; CanShowImage answers that separately.
    if (!instance || !ShowGates::StartDelayPassed(instance->secondSinceStartTime) || IsShowing()) return;
    if (ShowGates::RecordingTurnRunning()) {
        Write("not now: a recording turn is running");
        return;
    }
    auto found = Adverts().find(key);
    if (found == Adverts().end() || !found->second.imagedCached() || !found->second.GetImage()->IsDrawable()) {
        Write("no picture for the advert " + key + "; nothing shown", host::LogLevel::Warning);
        return;
    }
    // The key is set before Show, whose event may lead a listener to ask ShownAd for this advert.
    instance->shownKey = key;
    instance->Show(found->second);
}

void InterstitialAdManager::Show(Ad& ad) {
    if (image) image->SetPicture(ad.GetImage());
    ad.SetHasBeenShown(true);
    if (overlay) overlay->SetActive(true);
    if (graphicRaycaster) graphicRaycaster->SetEnabled(true);
    if (anim) anim->SetBool("Show", true);
    // The hold comes before the event below, so listeners already find IsShowing true.
    clockHold.Hold();
    ShowGates::RecordShown();
    Write("showing " + ad.toString());
    OnInterstitialShown.Invoke();
}

void InterstitialAdManager::CloseImage() {
    // IsShowing is true only with an instance, so the pointer needs no test of its own.
    if (IsShowing()) instance->Close();
}

void InterstitialAdManager::Close() {
    if (anim) anim->SetBool("Show", false);
    if (graphicRaycaster) graphicRaycaster->SetEnabled(false);
    clockHold.Release();
    if (overlay) overlay->SetActive(false);
    // Raised last, once the clock is released and the overlay hidden, so listeners find IsShowing
    // false.
    OnInterstitialClosed.Invoke();
}
