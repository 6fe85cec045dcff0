/*
 * Runs ContentCheck against a local picture server and follows its progress through the lines it
 * logs. The component waits for the word content, then requests the words' pictures and warns
 * where none arrives.
 */
#include <chrono>

#include "ContentTestSupport.h"
#include "content/ContentCheck.h"
#include "host/core/Log.h"
#include "support/LocalHttpServer.h"

using content_test::ContentTest;
using content_test::WordsJson;

namespace {

// Pictures for three words: one served, one missing, and one that answers only long after the check's
// default 5 s of game time (300 quick frames) for it have passed.
TEST_F(ContentTest, ContentCheckWarnsAboutEveryWordWhosePictureDoesNotArrive) {
    zibbo::testsupport::LocalHttpServer pictures;
    pictures.Routes().Get("/sun.png", [](const auto&, auto& response) {
        response.set_content(host::Picture::Create(2, 2)->EncodePng(), "image/png");
    });
    pictures.Routes().Get("/slow.png", [&](const auto&, auto& response) {
        pictures.Stall(std::chrono::seconds(3));
        response.set_content(host::Picture::Create(2, 2)->EncodePng(), "image/png");
    });
    pictures.Start();
    AddManager("http://127.0.0.1:9/unused");
    host::LogCapture log;
    host::HostObject::Create("Check").AddComponent<ContentCheck>();
    host.RunFrames(5);
    EXPECT_TRUE(log.Contains("Fetching content"));
    EXPECT_FALSE(log.Contains("Content retrieved")) << "the check waits for the word content";

    // The words have to be in the pool before the flag below is set, because the flag is what lets
    // the check begin.
    ASSERT_TRUE(
        ContentManager::ImportWords(WordsJson({{"sun", {"s"}}, {"gap", {"a"}}, {"slow", {"t"}}}, pictures.Url("/"))));
    ContentManager::contentFetched = true;
    // "slow" is the last word of the list, so the lines about the other two are present once its
    // warning appears.
    ASSERT_TRUE(host.RunUntilReal([&] { return log.Contains("Image not found for word slow"); }, 10)) << log.All();
    EXPECT_TRUE(log.Contains("Content retrieved - checking word data files"));
    EXPECT_TRUE(log.Contains("Checking content for sun"));
    EXPECT_TRUE(log.Contains("sun: Sprite downloaded"));
    EXPECT_FALSE(log.Contains("Image not found for word sun"));
    // A failed download is still delivered, only without a picture, so "gap" gets both lines.
    // "slow" gets no delivery within its time and so only the warning.
    EXPECT_TRUE(log.Contains("gap: Sprite downloaded"));
    EXPECT_TRUE(log.Contains("Image not found for word gap"));
    EXPECT_FALSE(log.Contains("slow: Sprite downloaded")) << "the slow picture was given up on";
}

}  // namespace
