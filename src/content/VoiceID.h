#pragma once

#include <string_view>

#include "content/quorvel/Locale.h"

// The voices of the speech service; the name is what requests send.
enum class VoiceID { Salli = 0, Conchita = 1, Ines = 2, Celine = 3, Marlene = 4, Carla = 5 };

std::string_view ToString(VoiceID voice);
// The voice for a content language: Salli for EN, CN, Undefined and anything unlisted.
VoiceID VoiceFor(Quorvel::Locale locale);
