/*
 * Converts a phonic's identifier between its mask, its saved text and its database id, and finds
 * its sound by the mask's name.
 */
#include "content/Phonic.h"

#include <cstdlib>

#include "content/PackagedMedia.h"
#include "host/core/Log.h"

namespace {

constexpr int firstDatabaseNumber = 2559;

}  // namespace

Phonic::Phonic(std::string label, std::string text, bool italics, const std::string& enumValue)
    : name(std::move(label)), displayedText(std::move(text)), italicise(italics) {
    host::Log::Info(enumValue);
    phonicID = PhonicID::FromValue(std::strtoll(enumValue.c_str(), nullptr, 16));
}

std::shared_ptr<host::AudioClip> Phonic::PhonicAudio() const {
    return PackagedMedia::Clip("Audio/Phones/" + phonicID.Name());
}

std::string Phonic::DatabaseID() const {
    auto id = PhonicID::FromString(name);
    int k = PhonicID::Count - 1;
    if (id) {
        // Turns a one-bit mask into its position: 0x40 is bit 6, giving "p-2565". A mask of
        // several bits equals no single one and keeps the last position.
        for (int bit = 0; bit < PhonicID::Count; ++bit) {
            if (id->Value() == (int64_t{1} << bit)) k = bit;
        }
    }
    return "p-" + std::to_string(firstDatabaseNumber + k);
}

void Phonic::BeforeSave() {
    phonicIDSerial = std::to_string(phonicID.Value());
}

void Phonic::AfterLoad() {
    // Base 10 mirrors BeforeSave, unlike the constructor's hexadecimal: 0x40 is saved as "64".
    phonicID = PhonicID::FromValue(std::strtoll(phonicIDSerial.c_str(), nullptr, 10));
}
