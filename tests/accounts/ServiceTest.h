#pragma once

#include <functional>
#include <string>

#include "AccountsTest.h"
#include "settings/QVSettings.h"
#include "host/util/BuildSettings.h"
#include "support/LocalServices.h"

namespace accounts_test {

// The account classes against the real local services: the maker and assessment addresses point
// at an in-process zibbo-services on a free loopback port.
class ServiceTest : public AccountsTest {
  protected:
    ServiceTest() {
        host::Paths::SetResourceDir(zibbo::testsupport::BuildResourceDir());
        host::BuildSettings::Reload();
        Quorvel::QVSettings::SetQuorvelURL(services.MakerUrl());
        KrelbyLabs::KYSettings::SetApiURL(services.AssessmentUrl());
        KrelbyLabs::KYSettings::SetAppKey(services.Settings().appKey);
        host::Network::SetForcedReachability(host::NetworkReachability::ViaLocalArea);
    }

    bool RunUntil(const std::function<bool()>& done, double seconds = 15) { return host.RunUntilReal(done, seconds); }

    zibbo::testsupport::LocalServices services;
};

}  // namespace accounts_test
