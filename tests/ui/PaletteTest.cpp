/*
 * Checks that text colours stand out from their backgrounds by a contrast ratio of at least 4.5,
 * first for the palette's listed pairs and then for an input field built by the widget factory.
 */
#include <gtest/gtest.h>

#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "ui/Palette.h"

namespace {

TEST(Palette, EveryTextColourReadsOnItsBackground) {
    for (const auto& pair : Palette::TextPairs()) {
        // EXPECT lets the loop go on after a failure, so one run names each pair that falls short.
        EXPECT_GE(host::Color::ContrastRatio(pair.text, pair.background), 4.5f) << pair.name;
    }
}

// The widget factory's own colours hold to the same rule.
TEST(Palette, TheFactoryPlaceholderReadsOnItsField) {
    host::HeadlessHost host;
    auto& canvas = host::UiFactory::CreateCanvas("Canvas");
    auto& field = host::UiFactory::CreateInputField(canvas.Object(), "Email", "E-mail");
    const auto* hint = field.placeholder->GetComponent<host::Text>();
    // The two colours sit on different objects: the text on the placeholder, the image on the
    // field itself.
    EXPECT_GE(host::Color::ContrastRatio(hint->color, field.Object().GetComponent<host::Image>()->color), 4.5f);
}

}  // namespace
