/*
 * Runs the secret store in two settings: without a secret service, where secrets must stay in
 * memory, and against a real one when an environment flag asks for it. The first setting runs in
 * child processes, which collect their findings as text and hand them back through stderr and the
 * exit code. Both settings also check that the secret never reaches the log.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/core/Log.h"
#include "host/util/Paths.h"
#include "host/util/SecureStore.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using host::LogCapture;
using host::SecureStore;
using zibbo::testsupport::TempDir;
using zibbo::testsupport::TempEnvironment;

// Just the exact value "1" switches the real run on; an unset variable or another value leaves it
// off. The two tests use this in opposite ways, so one of them is skipped in each run.
bool RealServiceRequested() {
    const char* flag = std::getenv("ZIBBO_REAL_SECRET_SERVICE");
    return flag != nullptr && std::string(flag) == "1";
}

// Searches the raw bytes of regular files at any depth. A file that cannot be read counts as not
// containing the text.
bool AnyFileContains(const fs::path& folder, const std::string& needle) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string bytes;
        if (entry.is_regular_file() && host::Paths::ReadFile(entry.path(), bytes) &&
            bytes.find(needle) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// What goes wrong with the in-memory fallback, or "" when nothing does.
std::string CheckMemoryFallback(const fs::path& home) {
    const std::string secret = "Hunter2-secret-value";
    LogCapture log;
    std::string problems;
    // Failures are gathered rather than asserted, so one run in the child reports all of them,
    // separated by semicolons.
    auto expect = [&](bool ok, const std::string& what) { problems += ok ? "" : what + "; "; };

    expect(SecureStore::Set("password", secret), "Set failed");
    // The second value contains the first, so one search for the secret below finds a leak of
    // either.
    expect(SecureStore::Set("token", "tok-" + secret), "second Set failed");
    expect(SecureStore::Get("password") == secret, "Get did not return the secret");
    expect(SecureStore::Get("token") == "tok-" + secret, "Get of the second key is wrong");
    SecureStore::Delete("password");
    expect(SecureStore::Get("password") == std::nullopt, "Delete did not remove the secret");
    expect(SecureStore::Get("never-set") == std::nullopt, "a key never set was found");
    expect(!SecureStore::IsPersistent(), "claims to be persistent");

    // Counts exact matches over the whole run, so a warning repeated on each call fails just as a
    // missing one does.
    size_t warnings = 0;
    for (const auto& line : log.Lines()) {
        warnings += line.text == "SecureStore: no secret service; secrets are kept in memory for this run only";
    }
    expect(warnings == 1, std::to_string(warnings) + " fallback warnings");
    expect(log.All().find(secret) == std::string::npos, "the secret was logged");
    expect(!AnyFileContains(home, secret), "the secret was written to a file");
    return problems.empty() ? "" : problems + "log:\n" + log.All();
}

[[noreturn]] void ExitWithFallbackCheck(const char* bus) {
    std::string problems;
    {
        TempDir home{"zibbo-secrets", TempEnvironment::Redirect};
        host::Paths::SetDataDir(home.Path() + "/data/zibbo");
        // Must be set before the first SecureStore call, since the backend is not chosen again
        // afterwards.
        setenv("DBUS_SESSION_BUS_ADDRESS", bus, 1);
        problems = CheckMemoryFallback(home.Path());
    }
    std::fprintf(stderr, "%s", problems.c_str());
    std::exit(problems.empty() ? 0 : 1);
}

// The backend is chosen once per process, so each bus address is tried in a child process.
TEST(SecureStoreTest, WithoutASecretServiceSecretsStayInMemoryWithOneWarning) {
    if (RealServiceRequested()) GTEST_SKIP() << "this run uses the real secret service";
    for (const char* bus : {"disabled:", "unix:path=/nonexistent/zibbo-bus"}) {
        EXPECT_EXIT(ExitWithFallbackCheck(bus), ::testing::ExitedWithCode(0), "")
            << "with DBUS_SESSION_BUS_ADDRESS=" << bus;
    }
}

// Needs a session bus with an unlocked keyring, e.g.
//   ZIBBO_REAL_SECRET_SERVICE=1 dbus-run-session -- sh -c
//     'echo -n pw | gnome-keyring-daemon --unlock --components=secrets; host_util_tests --gtest_filter=SecureStore*'
TEST(SecureStoreTest, RealSecretServiceStoresReadsAndDeletes) {
    if (!RealServiceRequested()) GTEST_SKIP() << "set ZIBBO_REAL_SECRET_SERVICE=1 under a keyring session";
    // The process id keeps the key apart from those of other runs sharing the keyring.
    const std::string key = "zibbo-test-" + std::to_string(::getpid());
    const std::string secret = "real-secret-value";
    LogCapture log;

    ASSERT_TRUE(SecureStore::Set(key, secret)) << log.All();
    EXPECT_TRUE(SecureStore::IsPersistent());
    EXPECT_EQ(SecureStore::Get(key), secret);
    // Setting an existing key must replace its value. The new value still contains the old one, so
    // the log search below covers both.
    ASSERT_TRUE(SecureStore::Set(key, secret + "-2"));
    EXPECT_EQ(SecureStore::Get(key), secret + "-2");
    SecureStore::Delete(key);
    EXPECT_EQ(SecureStore::Get(key), std::nullopt);
    EXPECT_EQ(log.All().find(secret), std::string::npos);
    EXPECT_FALSE(log.Contains("no secret service")) << log.All();
}

}  // namespace
