/*
 * Turns certificate text into bytes and hands them to whichever trust implementation is current at
 * the time of the call; on other platforms both calls return before the text is converted or that
 * implementation is looked up.
 */
#include "assessment/AndroidHttpsHelper.h"

#include <cstdint>
#include <vector>

#include "assessment/AndroidHttpsTrust.h"
#include "host/util/DeviceInfo.h"

namespace KrelbyLabs {
namespace {

bool OnAndroid() {
    return host::DeviceInfo::Platform() == host::PlatformKind::Android;
}

// PEM text is ASCII, so its bytes are the text's bytes.
std::vector<uint8_t> AsciiBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

}  // namespace

void AndroidHttpsHelper::AddCertificate(const std::string& certFileContent) {
    if (OnAndroid()) AndroidHttpsTrust::Current().AddCertificate(AsciiBytes(certFileContent));
}

void AndroidHttpsHelper::TrustOnly(const std::string& certFileContent) {
    if (OnAndroid()) AndroidHttpsTrust::Current().TrustOnly(AsciiBytes(certFileContent));
}

}  // namespace KrelbyLabs
