#pragma once

#include <httplib.h>

#include <string>

namespace zibbo::services {

class ServiceDb;

// Values the local services share with the app build (read from the generated BuildSettings.json
// and KrelbyConfig.json resources), so both sides agree on credentials without literals in code.
struct ServiceSettings {
    std::string appId;
    std::string appKey;
    std::string debugAppKey;
    std::string makerCredential;  // "user:password" as configured for the build
    std::string dataDir;          // where the services keep their SQLite file and caches
    std::string resourceDir;      // the build's generated resources (word list, word pictures)
    // The app's own services on the device: there is no mailbox, so a new family is taken as
    // consented at once (the parent creating it on the device is the one consenting). A stand-in
    // for a real service keeps the consent e-mail.
    bool consentAtOnce = false;
};

// What an endpoint module gets when it registers its routes.
struct ServiceContext {
    httplib::Server& http;
    ServiceDb& db;
    const ServiceSettings& settings;
};

// Checks the maker's Basic credential (" Basic " + base64 of the build credential; surrounding
// blanks are tolerated). On failure fills a 401 answer and returns false.
bool CheckMakerCredential(const httplib::Request& request, httplib::Response& response,
                          const ServiceSettings& settings);

}  // namespace zibbo::services
