#pragma once

#include <memory>
#include <string>

#include "host/ui/Picture.h"

// One house advert: its key, the address of its picture, the list's "version" member as text, the
// picture once downloaded (held in memory only), and the store id of the app it shows, if it has one
// (the way to that app's store page, for grown-ups).
class Ad {
  public:
    Ad(std::string setID, std::string setURL, std::string versionID)
        : id(std::move(setID)), url(std::move(setURL)), version(std::move(versionID)) {}

    const std::string& GetID() const { return id; }
    const std::string& GetURL() const { return url; }
    const std::string& GetVersion() const { return version; }
    bool GetHasBeenShown() const { return hasBeenShown; }
    void SetHasBeenShown(bool value) { hasBeenShown = value; }
    void SetSprite(std::shared_ptr<host::Picture> setSprite) { sprite = std::move(setSprite); }
    const std::string& GetAppID() const { return appID; }
    void SetAppID(std::string value) { appID = std::move(value); }
    bool imagedCached() const { return sprite != nullptr; }
    // The picture when downloaded, else empty.
    std::shared_ptr<host::Picture> GetImage() const { return sprite; }
    std::string toString() const { return id + " , " + url; }

  private:
    std::string id;
    std::string url;
    std::string version;
    std::shared_ptr<host::Picture> sprite;
    bool hasBeenShown = false;
    std::string appID;
};
