#pragma once

#include <string>

namespace KrelbyLabs {

// Forwards a certificate to the HTTPS trust plug-in of the Android part. Does nothing unless the app
// runs on Android.
class AndroidHttpsHelper {
  public:
    static constexpr const char* JAVA_CLASS_NAME = "co.quintrell.androidhttpsplugin.AndroidHttps";

    static void AddCertificate(const std::string& certFileContent);
    static void TrustOnly(const std::string& certFileContent);
};

}  // namespace KrelbyLabs
