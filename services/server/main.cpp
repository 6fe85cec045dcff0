// zibbo-services: the local assessment and maker services on loopback.
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "host/core/Installation.h"
#include "host/core/Log.h"
#include "server/LoadServiceSettings.h"
#include "server/ZibboServices.h"

namespace {

constexpr const char* usage =
    "Usage: zibbo-services [options]\n"
    "  --port N          listen on 127.0.0.1:N (0: any free port; default 8710)\n"
    "  --data DIR        keep the services' state in DIR (default: $XDG_DATA_HOME/zibbo-services)\n"
    "  --resources DIR   the generated resources (default: the installed ones, else the build's)\n"
    "  --tls-cert FILE   PEM certificate; with --tls-key the services answer HTTPS\n"
    "  --tls-key FILE    PEM private key\n"
    "  --consent KIND    how a new family consents: \"email\" (a consent mail, as a remote service;\n"
    "                    the default) or \"at-once\" (the app's own services on the device)\n"
    "  --help            show this text\n";

// The command line's values with their defaults. ParseOptions leaves dataDir non-empty, and
// tlsCert and tlsKey either both set or both empty.
struct Options {
    int port = 8710;
    std::string dataDir;
    std::string resourceDir = host::Installation::ResourceDir().string();
    std::string tlsCert;
    std::string tlsKey;
    bool consentAtOnce = false;
    bool help = false;
};

// An environment variable that is set but empty counts as unset. With HOME=/home/ann and no
// XDG_DATA_HOME the answer is /home/ann/.local/share/zibbo-services; with neither, it is a
// directory relative to the working directory.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/zibbo-services";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/zibbo-services";
    return "zibbo-services-data";
}

// Writes `port` only on success, so a refused value leaves the default in place. std::stoi throws
// for text without a leading number and for one too large for an int; both end as false.
bool ParsePort(const std::string& text, int& port) {
    try {
        size_t used = 0;
        int value = std::stoi(text, &used);
        // stoi stops at the first character it cannot use: "80x" gives 80 with `used` 2 against a
        // size of 3, and is refused.
        if (used != text.size() || value < 0 || value > 65535) return false;
        port = value;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Returns false (after saying why) for an unknown option or a missing or bad value.
bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help") {
            options.help = true;
            continue;
        }
        // Every option but --help takes a value, so the last argument cannot be one of them;
        // --help is handled above for that reason.
        if (i + 1 >= argc) {
            std::cerr << "zibbo-services: " << arg << (arg.starts_with("--") ? " needs a value\n" : ": unknown\n");
            return false;
        }
        std::string value = argv[++i];
        if (arg == "--port") {
            if (!ParsePort(value, options.port)) {
                std::cerr << "zibbo-services: --port needs a number from 0 to 65535\n";
                return false;
            }
        } else if (arg == "--data") {
            options.dataDir = value;
        } else if (arg == "--resources") {
            options.resourceDir = value;
        } else if (arg == "--tls-cert") {
            options.tlsCert = value;
        } else if (arg == "--tls-key") {
            options.tlsKey = value;
        } else if (arg == "--consent" && (value == "email" || value == "at-once")) {
            options.consentAtOnce = value == "at-once";
        } else if (arg == "--consent") {
            // Reached only when the value matched neither kind in the branch before, so the order
            // of these two branches matters.
            std::cerr << "zibbo-services: --consent is \"email\" or \"at-once\"\n";
            return false;
        } else {
            std::cerr << "zibbo-services: unknown option " << arg << "\n";
            return false;
        }
    }
    // True when exactly one of the two is empty. ZibboServices chooses HTTPS by the certificate
    // alone, so a lone key would otherwise be ignored.
    if (options.tlsCert.empty() != options.tlsKey.empty()) {
        std::cerr << "zibbo-services: --tls-cert and --tls-key go together\n";
        return false;
    }
    // Done after the loop, so an empty --data value also gets the default.
    if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
    return true;
}

// Blocks the stop signals in every thread (the listener threads inherit the mask) and waits for one here.
sigset_t StopSignals() {
    // Only fills the set; main does the blocking and the waiting with it.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

}  // namespace

// Exits with 2 for a bad command line, 1 when the settings or the services fail to load or start,
// and 0 after --help or a stop signal.
int main(int argc, char** argv) {
    // Every file the services make is their owner's alone.
    umask(077);
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << usage;
        return 2;
    }
    if (options.help) {
        std::cout << usage;
        return 0;
    }
    auto loaded = zibbo::services::LoadServiceSettings(options.resourceDir, options.dataDir);
    if (!loaded.ok) {
        host::Log::Error("zibbo-services: " + loaded.message);
        return 1;
    }

    // Must come before Start, because a thread inherits the mask of the one that creates it: a
    // listener with these signals unblocked could take one, and its default action ends the
    // process without Stop. A signal that arrives before sigwait stays pending and is picked up
    // there.
    sigset_t signals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Set before the services are built, since they keep their own copy of the settings.
    loaded.settings.consentAtOnce = options.consentAtOnce;
    zibbo::services::ZibboServices services(loaded.settings, options.tlsCert, options.tlsKey);
    int port = services.Start("127.0.0.1", options.port);
    if (port == 0) return 1;
    // Prints the port Start returned, which differs from the requested one when that was 0.
    // std::endl flushes, so a program reading the output through a pipe sees the line at once.
    std::cout << "zibbo-services listening on " << (services.UsesTls() ? "https" : "http") << "://127.0.0.1:" << port
              << std::endl;

    int received = 0;
    sigwait(&signals, &received);
    host::Log::Info("zibbo-services: stopping");
    // The destructor calls Stop again, which then finds no server and no thread left to join.
    services.Stop();
    return 0;
}
