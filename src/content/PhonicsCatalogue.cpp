/*
 * Builds the default phonics and sets by walking the PhonicID inventory by index, with new records
 * on each call.
 */
#include "content/PhonicsCatalogue.h"

#include "spelling/CardSpelling.h"

std::vector<Phonic> PhonicsCatalogue::DefaultPhonics() {
    std::vector<Phonic> records;
    for (int k = 0; k < PhonicID::Count; ++k) {
        Phonic record;
        record.phonicID = PhonicID::At(k);
        record.name = record.phonicID.Name();
        bool secondSound = record.name == "ooo" || record.name == "thh";
        record.displayedText = std::string(CardSpelling::Letters(record.name));
        record.italicise = secondSound;
        record.phonicAnimation = record.name;
        record.BeforeSave();
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<SetPtr> PhonicsCatalogue::DefaultSets() {
    std::vector<SetPtr> sets;
    for (int k = 0; k < PhonicID::Count / Set::Size; ++k) {
        auto set = std::make_shared<Set>();
        set->id = static_cast<SetId>(1 << k);
        // Set k takes the six phonics from 6k on: k = 2 gets flag 4 (goulfb) and phonics 12 to 17,
        // so the order of the inventory must match that of the flags.
        for (int i = 0; i < Set::Size; ++i) set->phonics[static_cast<size_t>(i)] = PhonicID::At(Set::Size * k + i);
        sets.push_back(std::move(set));
    }
    return sets;
}
