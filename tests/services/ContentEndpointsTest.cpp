/*
 * Checks the word, picture, category and speech endpoints, and what the speech endpoint keeps in
 * its table. Most requests pass through GetJson with the maker credential, while pictures are
 * fetched without one. For speech, Speech builds the path, the answer's number array becomes MP3
 * bytes in BytesOf, and LooksLikeMp3 or the decoder judges them. CachedClips looks past HTTP into
 * speech_clips to count what was stored.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "common/BasicAuth.h"
#include "content/PhonicLabels.h"
#include "host/audio/Mp3Decoder.h"
#include "host/core/Log.h"
#include "scorer/PronunciationScorer.h"
#include "support/LocalServices.h"

using host::Mp3Decoder;
using nlohmann::json;
using zibbo::services::Base64Encode;
using zibbo::services::PhonicLabels;
using zibbo::services::PronunciationScorer;
using zibbo::testsupport::LocalServices;

namespace {

class ContentEndpointsTest : public ::testing::Test {
  protected:
    httplib::Headers MakerHeaders() const {
        // The setting is encoded as it stands, so it must already hold both halves of the
        // user:password pair that Basic authentication expects.
        return {{"Authorization", " Basic " + Base64Encode(services.Settings().makerCredential)}};
    }
    json GetJson(const std::string& path) {
        auto answer = client.Get(path, MakerHeaders());
        EXPECT_TRUE(answer);
        // Without an answer the caller gets a null value, and its next at() throws.
        if (!answer) return {};
        EXPECT_EQ(answer->status, 200) << path << ": " << answer->body;
        // With exceptions switched off, a body that is not JSON gives a discarded value here. The
        // status failure above is then reported with the body's text before the caller's at()
        // throws.
        return json::parse(answer->body, nullptr, false);
    }
    std::string Speech(const std::string& text, const std::string& voice) {
        // The text is percent-encoded so that an ampersand or line break in it cannot split the
        // query. The voice is added raw and has to be a plain word.
        return "/quorvel/tts?text=" + httplib::detail::encode_query_param(text) + "&voice=" + voice;
    }
    int CachedClips(const std::string& text) {
        // Counts by text alone, so the same text in two voices gives 2.
        auto rows = services.Db().Query("SELECT count(*) FROM speech_clips WHERE text = ?", {text});
        return static_cast<int>(zibbo::services::ServiceDb::Int(rows.at(0).at(0)));
    }

    LocalServices services;
    httplib::Client client{"127.0.0.1", services.Port()};
};

// An MP3 stream starts with an ID3 tag or a frame sync (11 set bits).
bool LooksLikeMp3(const std::string& bytes) {
    if (bytes.starts_with("ID3")) return true;
    // The mask keeps the top three bits of the second byte: 0xFB & 0xE0 is 0xE0 and passes, 0x1F &
    // 0xE0 is 0 and fails. The casts matter where char is signed, since 0xFF would otherwise read
    // as -1 and never equal 255.
    return bytes.size() > 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0;
}

std::string BytesOf(const json& data) {
    std::string bytes;
    // Each number from 0 to 255 becomes one byte, so 255 turns into 0xFF whether or not char is
    // signed.
    for (const auto& value : data) bytes.push_back(static_cast<char>(value.get<int>()));
    return bytes;
}

TEST_F(ContentEndpointsTest, MakerEndpointsRefuseAMissingOrWrongCredential) {
    for (const char* path :
         {"/words/content?count=3", "/quorvel/content/zibbo-phonics", "/quorvel/tts?text=a&voice=Salli"}) {
        // The empty string stands for sending no Authorization header at all.
        for (const std::string& authorization : {std::string(), " Basic " + Base64Encode("zibbolocal:wrong")}) {
            httplib::Headers headers;
            if (!authorization.empty()) headers.emplace("Authorization", authorization);
            auto answer = client.Get(path, headers);
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, 401) << path;
        }
    }
}

TEST_F(ContentEndpointsTest, WordContentCoversEveryPhonicWithAbsolutePictureAddresses) {
    auto body = GetJson("/words/content?count=30");
    auto& words = body.at("categories");
    ASSERT_EQ(words.size(), 30u);
    // Collects the masks of all labels by OR. With three phonics, words covering 001 and 100 would
    // give 101, and the missing 010 would make the final comparison fail.
    uint64_t covered = 0;
    for (const auto& word : words) {
        EXPECT_FALSE(word.at("text").get<std::string>().empty());
        EXPECT_EQ(word.at("tts"), word.at("text"));
        EXPECT_TRUE(word.at("imageURL").get<std::string>().starts_with(services.BaseUrl() + "pictures/"));
        for (const auto& label : word.at("metadata").at("phonics")) {
            auto mask = PhonicLabels::Mask(label.get<std::string>());
            // An unknown label has no mask, so the test stops before the value is read.
            ASSERT_TRUE(mask) << label;
            covered |= *mask;
        }
    }
    EXPECT_EQ(covered, PhonicLabels::all);
}

TEST_F(ContentEndpointsTest, PictureAddressesFollowTheHostTheClientUsed) {
    auto headers = MakerHeaders();
    // The connection still goes to the loopback address, and only this header says localhost. The
    // picture address must therefore be built from the header.
    headers.emplace("Host", "localhost:" + std::to_string(services.Port()));
    auto answer = client.Get("/words/content?count=1", headers);
    ASSERT_TRUE(answer);
    auto url = json::parse(answer->body).at("categories").at(0).at("imageURL").get<std::string>();
    EXPECT_TRUE(url.starts_with("http://localhost:" + std::to_string(services.Port()) + "/pictures/")) << url;
}

TEST_F(ContentEndpointsTest, ServesEachWordPictureAsA256PixelPng) {
    auto word = GetJson("/words/content?count=1").at("categories").at(0);
    auto url = word.at("imageURL").get<std::string>();
    // The base address ends in a slash, and cutting one character short of its length keeps that
    // slash. A base of 22 characters is cut at 21, leaving a path that starts with /pictures/.
    auto answer = client.Get(url.substr(services.BaseUrl().size() - 1));
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200);
    EXPECT_EQ(answer->get_header_value("Content-Type"), "image/png");
    const std::string& png = answer->body;
    // A PNG opens with an 8-byte signature and the 8 bytes of length and type of its first chunk.
    // Width follows at byte 16 and height at byte 20, so reading both takes 24 bytes.
    ASSERT_GT(png.size(), 24u);
    // Starts at 1 because the signature's first byte, 0x89, is not text.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // PNG stores numbers with the high byte first, so 00 00 01 00 reads as 256. The casts keep
    // bytes above 0x7F from turning negative before the shift.
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 256);
    EXPECT_EQ(be32(20), 256);
}

TEST_F(ContentEndpointsTest, UnknownPicturesAndPathTricksAreNotFound) {
    // The first path has an ordinary picture name that does not exist. The other two try to leave
    // the picture folder, once with an encoded slash and once with a plain one.
    for (const char* path : {"/pictures/ffffff.png", "/pictures/..%2fwords.tsv", "/pictures/../words.tsv"}) {
        auto answer = client.Get(path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 404) << path;
    }
}

TEST_F(ContentEndpointsTest, RefusesCountsThatAreNotWholeNumbersInRange) {
    // "3x" would pass as 3 if parsing stopped at the first bad character, so the whole text must
    // be a number. 1001 lies past the upper end, and an empty value is refused and not replaced by
    // a default.
    for (const char* count : {"abc", "-1", "1001", "3x", ""}) {
        auto answer = client.Get(std::string("/words/content?count=") + count, MakerHeaders());
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400) << count;
    }
}

TEST_F(ContentEndpointsTest, CategoryContentAnswersItemsForThisApplicationOnly) {
    auto body = GetJson("/quorvel/content/" + services.Settings().appId + "?count=5");
    auto& items = body.at("categories");
    ASSERT_EQ(items.size(), 5u);
    for (const auto& item : items) {
        EXPECT_TRUE(item.at("imageUrl").is_string());
        // Metadata is text here, whereas /words/content gives an object, and the picture key is
        // spelt imageUrl instead of imageURL. The two formats are not interchangeable.
        EXPECT_TRUE(item.at("metadata").is_string());
        EXPECT_TRUE(item.at("tts").is_string());
    }
    // The credential is the right one, so only the application id in the path causes the 404.
    auto other = client.Get("/quorvel/content/another-app?count=5", MakerHeaders());
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);
}

TEST_F(ContentEndpointsTest, SpeechAnswersMp3BytesForEveryVoiceAndCachesThem) {
    for (const char* voice : {"Salli", "Conchita", "Ines", "Celine", "Marlene", "Carla"}) {
        auto body = GetJson(Speech("a cat", voice));
        auto mp3 = BytesOf(body.at("data"));
        EXPECT_GT(mp3.size(), 1000u) << voice;
        EXPECT_TRUE(LooksLikeMp3(mp3)) << voice;
        EXPECT_EQ(BytesOf(GetJson(Speech("a cat", voice)).at("data")), mp3) << "cached answer for " << voice;
    }
    // Twelve requests leave six rows, one for each voice, because the second request of a pair
    // adds none.
    EXPECT_EQ(CachedClips("a cat"), 6);
}

// The English voice is the packaged narrator's: a word comes back trimmed, levelled and clear enough for the
// scorer to tell it from another word.
TEST_F(ContentEndpointsTest, EnglishSpeechIsClearTrimmedAndLevelled) {
    auto decoded = Mp3Decoder::Decode(BytesOf(GetJson(Speech("cat", "Salli")).at("data")));
    ASSERT_TRUE(decoded) << decoded.error;
    const auto& clip = *decoded.clip;
    EXPECT_LT(clip.Length(), 1.2f);
    float peak = 0;
    // Samples swing both ways around zero, so the peak is taken from absolute values. The bounds
    // below reject a clip that is too quiet and one that comes close to full scale at 1.0.
    for (float sample : clip.Data()) peak = std::max(peak, std::abs(sample));
    EXPECT_GT(peak, 0.2f);
    EXPECT_LT(peak, 0.95f);

    std::vector<int16_t> pcm;
    // Scales to the 16-bit samples the scorer takes: 0.5 becomes 16383, with the fraction dropped.
    for (float sample : clip.Data()) pcm.push_back(static_cast<int16_t>(sample * 32767.0f));
    PronunciationScorer scorer(PronunciationScorer::ListedWords(std::string(ZIBBO_RESOURCE_DIR) + "/words.tsv"));
    const int right = scorer.Score(pcm, clip.Frequency(), "cat").score;
    EXPECT_GE(right, 70);
    // "cat" has to win by more than 20 points: 75 against 54 passes, 75 against 55 does not.
    EXPECT_GT(right, scorer.Score(pcm, clip.Frequency(), "dog").score + 20);
}

TEST_F(ContentEndpointsTest, AClipStoredByAnEarlierRunIsAnsweredFromTheDatabase) {
    const auto first = client.Get(Speech("a cat", "Salli"), MakerHeaders());
    ASSERT_TRUE(first);
    const auto again = client.Get(Speech("a cat", "Salli"), MakerHeaders());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->body, first->body);
    EXPECT_EQ(again->get_header_value("Content-Type"), "application/json");

    // Marked bytes under the clip's own key show the answer after a restart comes from the database.
    services.Db().Query("UPDATE speech_clips SET mp3 = ? WHERE text = ?", {std::string("\x01\xFF"), "a cat"});
    services.Restart();
    httplib::Client restarted("127.0.0.1", services.Port());
    const auto stored = restarted.Get(Speech("a cat", "Salli"), MakerHeaders());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, 200);
    // The marked bytes come back as unsigned numbers, with 0xFF as 255 and not -1.
    EXPECT_EQ(stored->body, R"({"data":[1,255]})");
}

// Clips made by an earlier engine or manner stay in existing databases; they are never served again.
TEST_F(ContentEndpointsTest, SpeechCachedUnderAnEarlierVoiceIsNotServed) {
    services.Db().Query("INSERT INTO speech_clips (text, voice, mp3) VALUES (?, ?, ?)", {"a cat", "Salli", "stale"});
    auto mp3 = BytesOf(GetJson(Speech("a cat", "Salli")).at("data"));
    EXPECT_TRUE(LooksLikeMp3(mp3));
    // The planted row under the bare voice name stays, and a new clip is stored beside it. The
    // service must therefore file its own clips under a different key than that name.
    EXPECT_EQ(CachedClips("a cat"), 2);
}

TEST_F(ContentEndpointsTest, SpeechTextArrivesWhateverCharactersItHolds) {
    // Holds quotes, an ampersand, a line break and letters of more than one UTF-8 byte. The count
    // below looks the row up by this same string, so the text must have been stored unchanged.
    const std::string text = "say \"hi\" & 'bye'\nnaïve café";
    auto body = GetJson(Speech(text, "Salli"));
    EXPECT_TRUE(LooksLikeMp3(BytesOf(body.at("data"))));
    EXPECT_EQ(CachedClips(text), 1);
}

TEST_F(ContentEndpointsTest, SpeechRefusesUnknownVoicesAndEmptyOrOverlongText) {
    struct Case {
        std::string path;
        int status;
    };
    // All five requests carry the right credential, so the 400 comes from the parameters. They
    // cover an unknown voice, missing and empty text, 501 characters, which is over the limit, and
    // a missing voice.
    for (const auto& [path, status] : std::vector<Case>{{Speech("cat", "Brian"), 400},
                                                        {"/quorvel/tts?voice=Salli", 400},
                                                        {Speech("", "Salli"), 400},
                                                        {Speech(std::string(501, 'a'), "Salli"), 400},
                                                        {"/quorvel/tts?text=cat", 400}}) {
        auto answer = client.Get(path, MakerHeaders());
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, status) << path;
    }
}

}  // namespace
