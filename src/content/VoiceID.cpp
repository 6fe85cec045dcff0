/*
 * Maps voices to the names that requests send, and content languages to voices.
 */
#include "content/VoiceID.h"

std::string_view ToString(VoiceID voice) {
    switch (voice) {
        case VoiceID::Conchita:
            return "Conchita";
        case VoiceID::Ines:
            return "Ines";
        case VoiceID::Celine:
            return "Celine";
        case VoiceID::Marlene:
            return "Marlene";
        case VoiceID::Carla:
            return "Carla";
        // Salli shares the final return with values outside the enumeration. Having no default
        // lets a compiler warn when a new voice lacks a case.
        case VoiceID::Salli:
            break;
    }
    return "Salli";
}

VoiceID VoiceFor(Quorvel::Locale locale) {
    switch (locale) {
        case Quorvel::Locale::ES:
            return VoiceID::Conchita;
        case Quorvel::Locale::PT:
            return VoiceID::Ines;
        case Quorvel::Locale::FR:
            return VoiceID::Celine;
        case Quorvel::Locale::DE:
            return VoiceID::Marlene;
        case Quorvel::Locale::IT:
            return VoiceID::Carla;
        // A language added without a case of its own speaks with this voice.
        default:
            return VoiceID::Salli;
    }
}
