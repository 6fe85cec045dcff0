#pragma once

#include <string>
#include <vector>

#include "host/core/Behaviour.h"
#include "host/core/Subscription.h"

// Fetches the advert list when created, downloads every advert's picture once the list is in, and
// offers the call that shows one advert at random. Sits beside the InterstitialAdManager.
class RunInterstitialAdManager : public host::Behaviour {
  public:
    // The advert ids in the order their downloads were started.
    static const std::vector<std::string>& KeyList();
    // Shows an advert drawn at random from those whose picture is in; "No Images" when there is none.
    static void CallInterstitialAdManager();

  protected:
    void OnCreate() override;

  private:
    void OnListLoaded();

    host::Subscription listLoaded;
};
