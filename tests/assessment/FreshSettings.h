#pragma once

#include <gtest/gtest.h>

#include "assessment/KYSettings.h"
#include "host/util/BuildSettings.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "support/LocalServices.h"
#include "support/TempDir.h"

// A fresh install: an empty data folder and preference store, the build's packaged resources and
// the built-in assessment settings.
class FreshSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Paths::SetDataDir(dataDir.Path());
        host::Paths::SetResourceDir(zibbo::testsupport::BuildResourceDir());
        host::Prefs::Reload();
        host::BuildSettings::Reload();
        KrelbyLabs::KYSettings::ResetToDefaults();
    }

    zibbo::testsupport::TempDir dataDir;
};
