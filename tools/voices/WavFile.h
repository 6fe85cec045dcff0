#pragma once

#include <filesystem>

#include "speech/FliteVoice.h"

namespace zibbo::voices {

// Writes a clip as a 16-bit mono WAV file (flite's own RIFF writer); throws when it cannot.
void WriteWav(const std::filesystem::path& file, const services::Speech& speech);

}  // namespace zibbo::voices
