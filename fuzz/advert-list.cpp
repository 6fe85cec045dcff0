// The house advert list answered with the input, as the app fetches and reads it at start. Its
// pictures are not fetched here: their addresses come from the input and could lead anywhere.
#include "host/core/HostObject.h"
#include "host/core/HostScoped.h"
#include "promotion/InterstitialAdManager.h"
#include "support/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zibbo::fuzz::PrepareProcess();
    static zibbo::fuzz::ServedApp target;
    // Each input is a list of its own: the adverts of the one before are gone.
    host::HostScoped::ResetAll();
    bool loaded = false;
    auto listLoaded = InterstitialAdManager::OnInterstitialListLoaded.Listen([&] { loaded = true; });
    InterstitialAdManager* ads = nullptr;
    target.Exchange(
        200, zibbo::fuzz::Text(data, size),
        [&] {
            ads = &host::HostObject::Create("Adverts").AddComponent<InterstitialAdManager>();
            ads->imageJSONUrl = target.server.Url("/ads/list");
            ads->appKey = "zibbo-phonics";
            InterstitialAdManager::ImagesList();
        },
        [&] { return loaded; }, "the advert list");
    if (InterstitialAdManager::ImgDict().size() > InterstitialAdManager::MaxAdverts) {
        zibbo::fuzz::Fault("more adverts kept than the list's cap");
    }
    host::HostObject::Destroy(ads->Object());
    target.host.RunFrames(1);
    return 0;
}
