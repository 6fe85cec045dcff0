#pragma once

#include <string>

// The identifier the assessment and maker services know this app by. The assessment settings load
// and own it (KYSettings::AppId); it is kept here, beneath them, so content reads it without the
// assessment library.
class AppIdentity {
  public:
    static const std::string& AppId() { return appId; }
    static void SetAppId(std::string value) { appId = std::move(value); }

  private:
    static inline std::string appId;
};
