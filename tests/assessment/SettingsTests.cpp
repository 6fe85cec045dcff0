/*
 * Checks the assessment client's settings: defaults, the packaged record, the values a remote JSON
 * object may change, the device id kept in preferences and the encoded build credential. The
 * settings are reached through static calls, so what one step writes is still there for the next.
 * The two tables of remote values therefore put a known value back before each row, which keeps a
 * row from passing on what the row before it left.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "FreshSettings.h"

#include "settings/QVSettings.h"
#include "assessment/KYSettings.h"
#include "host/core/Log.h"
#include "host/util/BuildSettings.h"
#include "host/util/Crypto.h"
#include "host/util/DeviceInfo.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "support/LocalServices.h"
#include "support/TempDir.h"

using KrelbyLabs::DebugFlag;
using KrelbyLabs::KYSettings;
using KrelbyLabs::SampleRates;

namespace {

class SettingsTest : public FreshSettingsTest {
  protected:
    // One test switches the platform to iOS; left that way, a later test would see the iOS volume
    // threshold.
    void TearDown() override { host::DeviceInfo::SetPlatform(host::PlatformKind::Desktop); }
};

}  // namespace

TEST_F(SettingsTest, SampleRateFromItsEnumeration) {
    // The values 7 and -1 belong to no listed rate and fall back to 16000, the same rate as value
    // 2.
    const std::pair<int, int> cases[] = {{0, 4000}, {1, 8000}, {2, 16000}, {3, 22050}, {4, 44100}, {7, 16000}, {-1, 16000}};
    for (auto [value, hz] : cases) {
        KYSettings::SetSampleRateEnum(static_cast<SampleRates>(value));
        EXPECT_EQ(KYSettings::SampleRate(), hz) << "enum value " << value;
    }
}

TEST_F(SettingsTest, DebugModeSwapsInTheBuildsDebugKey) {
    KYSettings::SetAppKey("release-key");
    EXPECT_EQ(KYSettings::AppKey(), "release-key");
    KYSettings::SetDebugMode(true);
    EXPECT_EQ(KYSettings::AppKey(), host::BuildSettings::Get("debugAppKey"));
    // Two empty strings would satisfy the comparison above; the length check rules that out.
    EXPECT_EQ(KYSettings::AppKey().size(), 64u);
}

TEST_F(SettingsTest, DefaultVolumeThresholdDependsOnThePlatform) {
    // The getter follows the platform at the time of the call: 2.5 before the switch and 1.0 after
    // it.
    EXPECT_FLOAT_EQ(KYSettings::DefaultVolumeThreshold(), 2.5f);
    host::DeviceInfo::SetPlatform(host::PlatformKind::IOS);
    EXPECT_FLOAT_EQ(KYSettings::DefaultVolumeThreshold(), 1.0f);
}

TEST_F(SettingsTest, DeviceIdIsMadeOnceAndKeptAcrossRestarts) {
    std::string id = KYSettings::DeviceId();
    ASSERT_EQ(id.size(), 32u);
    for (char c : id) EXPECT_TRUE(std::isdigit(c) || (c >= 'A' && c <= 'F')) << id;
    EXPECT_EQ(KYSettings::DeviceId(), id);
    // Reloading the preferences plays the part of a restart, so the id has to come from what was
    // stored.
    host::Prefs::Reload();
    EXPECT_EQ(KYSettings::DeviceId(), id);
    host::Prefs::DeleteKey("KY_deviceId");
    // With the stored key gone a different id comes back, which shows that no other copy is being
    // used.
    EXPECT_NE(KYSettings::DeviceId(), id);
}

TEST_F(SettingsTest, PackagedRecordOverridesTheDefaults) {
    EXPECT_TRUE(KYSettings::Load());
    EXPECT_FALSE(KYSettings::AppId().empty());
    EXPECT_FALSE(KYSettings::Version().empty());
    EXPECT_EQ(KYSettings::BufferSize(), 10);
    EXPECT_EQ(KYSettings::SampleRate(), 16000);
}

TEST_F(SettingsTest, MissingPackagedRecordKeepsTheDefaults) {
    // An empty resource directory gives Load no record to find. The directory has to live until
    // the end of the test, as the path set below points to it.
    zibbo::testsupport::TempDir emptyResources;
    host::Paths::SetResourceDir(emptyResources.Path());
    host::LogCapture log;
    EXPECT_FALSE(KYSettings::Load());
    EXPECT_TRUE(log.Contains("KYSettings: Krelby configuration. Creating file."));
    EXPECT_TRUE(KYSettings::AppId().empty());
    EXPECT_EQ(KYSettings::RequestTimeout(), 10);
}

TEST_F(SettingsTest, RemoteConfigurationChangesOnlyTheKeysItHas) {
    // Only one key is present, so the buffer size and the threshold checked below must still be
    // the defaults, 10 and 35.
    KYSettings::LoadFromJSON(nlohmann::json{{"silenceThreshold", 0.05}});
    EXPECT_FLOAT_EQ(KYSettings::SilenceTrimmingThreshold(), 0.05f);
    EXPECT_EQ(KYSettings::BufferSize(), 10);
    EXPECT_FLOAT_EQ(KYSettings::OkThreshold(), 35);

    KYSettings::LoadFromJSON(nlohmann::json{{"apiBaseUrl", "https://example.invalid/v1/"},
                                            {"bufferSize", 30},
                                            {"okThreshold", 40},
                                            {"goodThreshold", 70},
                                            {"goodColour", "#0000FF"},
                                            {"badColour", "not a colour"}});
    EXPECT_EQ(KYSettings::ApiURL(), "https://example.invalid/v1/");
    EXPECT_EQ(KYSettings::BufferSize(), 30);
    EXPECT_FLOAT_EQ(KYSettings::GoodThreshold(), 70);
    // Six hex digits become channels from 0 to 1 with full alpha, so #0000FF reads as 0, 0, 1, 1.
    EXPECT_EQ(KYSettings::GoodFontColour(), (host::Color{0, 0, 1, 1}));
    // The text that is no colour leaves this one red, while the valid keys of the same object are
    // still applied.
    EXPECT_EQ(KYSettings::BadFontColour(), (host::Color{1, 0, 0, 1}));
}

TEST_F(SettingsTest, DebugOutputSwitchesTheSettingsLines) {
    host::LogCapture log;
    // The argument is a bit mask. The Settings bit is not in it, so the load below must log
    // nothing under that name.
    KYSettings::SetDebugOutput(static_cast<int>(DebugFlag::FileManager) | static_cast<int>(DebugFlag::Communications));
    // 19 lies inside the accepted range, so no range warning can add a settings line of its own.
    KYSettings::LoadFromJSON(nlohmann::json{{"bufferSize", 19}});
    EXPECT_FALSE(log.Contains("KYSettings:"));
    EXPECT_TRUE(KYSettings::IsLogging(DebugFlag::Communications));
    EXPECT_FALSE(KYSettings::IsLogging(DebugFlag::Recorder));
    KYSettings::SetDebugOutput(static_cast<int>(DebugFlag::Settings));
    KYSettings::LoadFromJSON(nlohmann::json{{"bufferSize", 19}});
    EXPECT_TRUE(log.Contains("KYSettings: Loading remote Krelby configuration: \n{\"bufferSize\":19}"));
}

TEST_F(SettingsTest, RemoteBufferSizeIsHeldToARangeARecordingCanUse) {
    // Values below 17 are raised to 17 and values above 120 lowered to 120. The default of 10
    // would itself be raised if it came from the remote side, so the limits bind remote values and
    // not the default. A fraction is rounded: 17.6 gives 18, where cutting it off would give 17.
    const std::pair<nlohmann::json, int32_t> cases[] = {
        {0, KYSettings::MinBufferSize},       {-5, KYSettings::MinBufferSize},  {10, KYSettings::MinBufferSize},
        {100000, KYSettings::MaxBufferSize}, {200000, KYSettings::MaxBufferSize}, {1e12, KYSettings::MaxBufferSize},
        {4294967313LL, KYSettings::MaxBufferSize},  // 2^32 + 17 must not wrap round to 17
        {30, 30},
        {17.6, 18},
    };
    for (const auto& [remote, expected] : cases) {
        KYSettings::ResetToDefaults();
        host::LogCapture log;
        KYSettings::LoadFromJSON(nlohmann::json{{"bufferSize", remote}});
        EXPECT_EQ(KYSettings::BufferSize(), expected) << remote;
        // The JSON number itself is compared with the limits, before any narrowing to 32 bits
        // could change it.
        bool clamped = remote < KYSettings::MinBufferSize || remote > KYSettings::MaxBufferSize;
        // The warning must appear for the clamped rows and for no others. It quotes the number as
        // sent, so the row with -5 looks for "remote bufferSize -5".
        EXPECT_EQ(log.Contains("KYSettings: remote bufferSize " + remote.dump() + " is outside 17..120 s"), clamped)
            << remote;
    }
    KYSettings::ResetToDefaults();
    KYSettings::LoadFromJSON(nlohmann::json{{"bufferSize", "40"}});
    EXPECT_EQ(KYSettings::BufferSize(), 10);  // not a number: unchanged
}

TEST_F(SettingsTest, RemoteServiceAddressMustBeHttpsOrThisDevice) {
    const std::pair<const char*, bool> cases[] = {
        {"https://assess.example.org/v1/", true},
        {"HTTPS://assess.example.org/v1/", true},
        {"http://127.0.0.1:8710/v1/", true},
        {"http://127.9.0.1/v1/", true},
        {"http://localhost:8710/v1/", true},
        {"http://[::1]:8710/v1/", true},
        {"http://assess.example.org/v1/", false},
        {"http://127.0.0.1@evil.example/v1/", false},  // the host is evil.example
        {"http://10.0.0.1/v1/", false},
        {"ftp://assess.example.org/v1/", false},
        {"file:///etc/", false},
        {"https://", false},
        {"assess.example.org/v1/", false},
        {"", false},
        // A line break or another control character could split a request or a log line.
        {"https://assess.example.org/v1/\r\nX-Evil: 1", false},
        {"http://127.0.0.1:8710/v1/\n", false},
        {"https://assess.example.org/\x1b[2Jv1/", false},
    };
    const std::string before = "https://before.example.org/v1/";
    for (const auto& [url, accepted] : cases) {
        // Gives a refused row a known address to keep; otherwise the address accepted in an
        // earlier row would still be set.
        KYSettings::SetApiURL(before);
        host::LogCapture log;
        KYSettings::LoadFromJSON(nlohmann::json{{"apiBaseUrl", url}});
        // An accepted address is kept letter for letter, so the row with HTTPS in capitals must
        // come back in capitals.
        EXPECT_EQ(KYSettings::ApiURL(), accepted ? std::string(url) : before) << url;
        EXPECT_EQ(log.Contains("KYSettings: ignoring remote apiBaseUrl"), !accepted) << url;
    }
    KYSettings::SetApiURL(before);
    KYSettings::LoadFromJSON(nlohmann::json{{"apiBaseUrl", 42}});
    EXPECT_EQ(KYSettings::ApiURL(), before);
}

TEST_F(SettingsTest, MakerCredentialIsTheBuildCredentialInStandardBase64) {
    const std::string credential = host::BuildSettings::Get("makerCredential");
    ASSERT_EQ(credential.size(), 34u);
    EXPECT_EQ(credential[10], ':');
    const std::string encoded = Quorvel::QVSettings::QuorvelCredentials();
    EXPECT_EQ(encoded, Quorvel::QVSettings::QuorvelCredentials());
    EXPECT_EQ(host::Base64Decode(encoded), credential);
    EXPECT_EQ(encoded.size(), 48u);  // 34 bytes: 12 groups, the last padded with "="
    // 34 bytes are 11 full groups of three and one byte over, so the text ends in two padding
    // signs, of which the last is checked.
    EXPECT_EQ(encoded.back(), '=');
    EXPECT_EQ(Quorvel::QVSettings::QuorvelAPIPath(), Quorvel::QVSettings::QuorvelURL());
}
