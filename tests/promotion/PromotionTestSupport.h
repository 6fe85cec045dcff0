#pragma once

#include <gtest/gtest.h>

#include <string>

#include "accounts/UserManager.h"
#include "assessment/KYSettings.h"
#include "host/backend/HeadlessHost.h"
#include "host/core/GameClock.h"
#include "host/core/Subscription.h"
#include "host/core/HostObject.h"
#include "host/net/Network.h"
#include "host/ui/Canvas.h"
#include "host/ui/GraphicRaycaster.h"
#include "host/ui/Image.h"
#include "host/ui/Picture.h"
#include "host/ui/UiFactory.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "promotion/InterstitialAdManager.h"
#include "promotion/RunInterstitialAdManager.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

// A list server on loopback (its answer set per test, pictures under /pictures/), the app at
// version 1.4.2 with the network up, and two children on the device, Mia current. Half-second
// frames keep the start delay a few hundred frames away.
class PromotionTest : public ::testing::Test {
  public:
    static constexpr const char* AppKey = "zibbo";

  protected:
    PromotionTest() {
        host::Paths::SetDataDir(dir.Path() + "/data");
        host::Prefs::Reload();
        UserManager::ResetState();
        KrelbyLabs::KYSettings::SetVersion("1.4.2");
        host::Network::SetForcedReachability(host::NetworkReachability::ViaLocalArea);
        server.Routes().Get("/list", [this](const httplib::Request&, httplib::Response& response) {
            response.status = listStatus;
            response.set_content(listBody, "application/json");
        });
        server.Routes().Get(R"(/pictures/(\w+)\.png)", [this](const httplib::Request& request, httplib::Response& response) {
            if (request.matches[1] == "garbage") {
                response.set_content("not a picture", "image/png");
            } else if (request.matches[1] == "missing") {
                response.status = 404;
            } else if (request.matches[1] == "huge") {
                response.set_content(HugePng(), "image/png");
            } else if (request.matches[1] == "silent") {
                server.Stall(std::chrono::seconds(30));
            } else {
                response.set_content(host::Picture::Create(8, 6)->EncodePng(), "image/png");
            }
        });
        server.Start();
        UserManager::Instance();
        UserManager::AddUser("Mia", "");
        UserManager::AddUser("Leo", "");
        UserManager::SetUser("Mia");
    }
    ~PromotionTest() override {
        host::Network::SetForcedReachability(std::nullopt);
        UserManager::ResetState();
    }

    std::string Picture(const std::string& name) const { return server.Url("/pictures/" + name + ".png"); }
    // A PNG whose header says 12000 x 12000 pixels (576 MB decoded): only the header is ever read.
    static std::string HugePng() {
        std::string png = host::Picture::Create(1, 1)->EncodePng();
        for (size_t at : {16u, 20u}) {
            const uint32_t side = 12000;
            for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>(side >> (24 - 8 * i));
        }
        return png;
    }
    // A list entry for this app.
    nlohmann::json Entry(const std::string& id, const std::string& picture) const {
        return {{"id", id}, {"spriteurl", Picture(picture)}};
    }

    // The manager with an overlay of its own, and the runner that fetches the list and pictures
    // (from this test's server unless given).
    InterstitialAdManager& CreateManager(const std::string& listUrl = "", const std::string& appKey = AppKey) {
        host::Canvas& canvas = host::UiFactory::CreateCanvas("Advert");
        auto& ads = canvas.Object().AddComponent<InterstitialAdManager>();
        ads.imageJSONUrl = listUrl.empty() ? server.Url("/list") : listUrl;
        ads.appKey = appKey;
        ads.graphicRaycaster = canvas.Object().GetComponent<host::GraphicRaycaster>();
        ads.image = &host::UiFactory::CreateImage(canvas.Object(), "Picture");
        canvas.Object().AddComponent<RunInterstitialAdManager>();
        return ads;
    }
    // Until every advert of the list has its download answered.
    bool RunUntilPicturesAnswered() {
        return host.RunUntilReal(
            [this] {
                return InterstitialAdManager::ImageListFetched() && answered >= RunInterstitialAdManager::KeyList().size();
            },
            10);
    }
    // Real time since start moves to just past `seconds`.
    void RunPast(double seconds) {
        while (host::GameClock::RealTimeSinceStartup() <= seconds) host.RunFrames(1);
    }

    size_t answered = 0;
    zibbo::testsupport::TempDir dir{"zibbo-promotion", zibbo::testsupport::TempEnvironment::Redirect};
    zibbo::testsupport::LocalHttpServer server;
    host::HeadlessHost host{0.5};
    int listStatus = 200;
    std::string listBody = "{}";
    host::Subscription countAnswers = InterstitialAdManager::OnImageCached.Listen([this](const std::string&) { ++answered; });
};
