#pragma once

#include <vector>

#include "content/Phonic.h"
#include "content/Set.h"

// The content configuration of the phonics: one record per phonic and one per set, in inventory order.
class PhonicsCatalogue {
  public:
    // The two sounds that share a spelling ("oo" and "th") show their second sound in italics.
    static std::vector<Phonic> DefaultPhonics();
    static std::vector<SetPtr> DefaultSets();
};
