#pragma once

#include <gtest/gtest.h>

#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "host/ui/Canvas.h"
#include "host/ui/InputRouter.h"
#include "host/ui/UiFactory.h"

// A headless host with one canvas at its reference size (so canvas units are pixels).
class UiTest : public ::testing::Test {
  protected:
    UiTest() {
        host::InputRouter::Reset();
        host::Canvas::SetScreenSize(800, 600);
        canvas = &host::UiFactory::CreateCanvas("Canvas");
        canvas->referenceResolution = {800, 600};
    }
    ~UiTest() override { host::InputRouter::Reset(); }

    host::HostObject& Root() { return canvas->Object(); }

    host::HeadlessHost host;
    host::Canvas* canvas = nullptr;
};
