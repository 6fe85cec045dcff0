/*
 * Sends analytics events and reads back the JSON lines they leave in the data folder, along with
 * what the sink receives. The data folder and the sink are process-wide, so each test points them
 * at its own temporary folder or callback and resets them before it ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "host/util/Analytics.h"
#include "host/util/Paths.h"
#include "support/TempDir.h"

namespace {

using host::Analytics;
using host::Paths;
using nlohmann::json;
using zibbo::testsupport::TempDir;

std::vector<json> ReadLines(const std::filesystem::path& file) {
    std::string bytes;
    // A missing file gives no lines, while a half-written line makes the parser throw and fails
    // the test.
    if (!Paths::ReadFile(file, bytes)) return {};
    std::vector<json> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
}

TEST(AnalyticsTest, EachEventIsOneJsonLineAndReachesTheSink) {
    TempDir dir;
    Paths::SetDataDir(dir.Path());
    std::vector<std::pair<std::string, json>> sunk;
    Analytics::SetSink([&](const std::string& name, const json& values) { sunk.emplace_back(name, values); });

    Analytics::Send("pingData", {{"averagePing", 12.5}, {"connectionType", "ReachableViaLocalAreaNetwork"}});
    Analytics::Send("AudioSubmitted");
    // The bytes 0xff and 0xfe never occur in UTF-8, and the JSON library by default throws when it
    // writes such text.
    Analytics::Send("bad\xff name", {{"text", "bad\xfe"}});
    // The sink holds a reference to the local `sunk`, so it must be removed before the test
    // returns.
    Analytics::SetSink(nullptr);
    Paths::SetDataDir({});

    auto lines = ReadLines(std::filesystem::path(dir.Path()) / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "pingData");
    EXPECT_EQ(lines[0]["values"]["averagePing"], 12.5);
    EXPECT_TRUE(lines[0]["time"].is_string());
    EXPECT_EQ(lines[1]["name"], "AudioSubmitted");
    // An event sent without values still carries an empty object, not null.
    EXPECT_EQ(lines[1]["values"], json::object());
    EXPECT_EQ(lines[2]["name"], "bad\xef\xbf\xbd name");  // replaced, not thrown on

    ASSERT_EQ(sunk.size(), 3u);
    EXPECT_EQ(sunk[0].first, "pingData");
    EXPECT_EQ(sunk[0].second["connectionType"], "ReachableViaLocalAreaNetwork");
}

TEST(AnalyticsTest, RotatesSoTheFilesStayBoundedAndKeepTheNewestEvents) {
    TempDir dir;
    Paths::SetDataDir(dir.Path());
    const std::filesystem::path folder(dir.Path());
    const std::string padding(200, 'x');
    // Enough events for several rotations.
    const int events = static_cast<int>(3 * Analytics::MaxFileBytes / padding.size());
    // Each line holds 200 bytes of padding plus its keys, so the total passes three times the size
    // limit of one file.
    for (int i = 0; i < events; ++i) Analytics::Send("TimeInScene", {{"sceneName", padding}, {"n", i}});
    Paths::SetDataDir({});

    const auto current = folder / Analytics::FileName;
    const auto older = folder / Analytics::OlderFileName;
    EXPECT_LE(std::filesystem::file_size(current), Analytics::MaxFileBytes);
    EXPECT_LE(std::filesystem::file_size(older), Analytics::MaxFileBytes);
    auto newest = ReadLines(current);
    auto before = ReadLines(older);
    ASSERT_FALSE(newest.empty());
    ASSERT_FALSE(before.empty());
    // Whole lines on both sides of the cut, in order, the last event last.
    EXPECT_EQ(newest.back()["values"]["n"], events - 1);
    // The two files must join without a gap or a repeat: if the older one ends at n = 41, the
    // current one starts at 42.
    EXPECT_EQ(before.back()["values"]["n"].get<int>() + 1, newest.front()["values"]["n"].get<int>());
    // Only the current and the older file remain, so events from earlier rotations are gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
}

}  // namespace
