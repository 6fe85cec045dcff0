#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The app's settings. One table drives both the command line and the config file
// ($XDG_CONFIG_HOME/zibbo/zibbo.conf: "name = value" lines, "#" comments); the command line wins.
struct AppOptions {
    // Longer runs than a day are a typing slip; a count of frames for them would not fit either.
    static constexpr double MaxAfterSeconds = 24 * 60 * 60;
    static constexpr int MaxSide = 16384;

    bool help = false;
    bool version = false;
    std::string dataDir;        // default: the XDG data directory + "/zibbo"
    bool dataOnCommandLine = false;
    std::string resourceDir;    // default: the installed resources, else the build's
    std::string fontDir;        // default: Andika from fonts-sil-andika
    std::string servicesUrl;    // origin of every service ("http://host:port"); set: no local services
    std::string assessmentUrl;  // each one alone also turns the local services off
    std::string makerUrl;
    std::string wordContentUrl;
    std::string adsUrl;
    std::string trustedCaFile;  // default: the build setting (none)
    bool headless = false;
    std::string screenshot;
    std::string script;
    bool listWidgets = false;
    std::string scene;  // the scene to start at; default: the first, which signs the family in
    double after = 0;
    int width = 1280;
    int height = 720;
    bool signInSteps = false;  // the first scene's sign-in as one screen per step, not one panel
    std::string renderer = "auto";  // how the window draws: "auto", "gl" or "software"
    // A fault in the config file; with --help or --version the text is still shown and this beside it.
    std::string configError;

    // Reads the config file (if any), then the arguments. On a bad option `error` says why.
    bool Parse(int argc, char** argv, std::string& error);
    bool HasRemoteAddresses() const;
    static std::string Usage();
    // A value quoted back to the person who gave it: bytes that are not text (a NUL, a line break,
    // an escape sequence, broken UTF-8) are written as \xNN, so the message shows them and the
    // terminal does not act on them.
    static std::string Quoted(const std::string& text);
    static std::filesystem::path ConfigFile();

  private:
    bool Apply(const std::string& name, const std::string& value, bool hasValue, bool inFile, std::string& error);
    bool ReadConfigFile(const std::filesystem::path& file, std::string& error);
    bool ReadArguments(int argc, char** argv, std::string& error);
};
