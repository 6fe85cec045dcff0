/*
 * Converts a clip's float samples to 16-bit PCM and copies them into a flite wave, which flite
 * then saves.
 */
#include "WavFile.h"

#include <flite/flite.h>

#include <memory>
#include <stdexcept>

#include "speech/SpeechShaping.h"

namespace zibbo::voices {

void WriteWav(const std::filesystem::path& file, const services::Speech& speech) {
    const auto pcm = services::SpeechShaping::ToPcm16(speech.samples);
    std::unique_ptr<cst_wave, decltype(&delete_wave)> wave(new_wave(), &delete_wave);
    // Sizes the one-channel buffer; the copy below writes into it unchecked, so this must come
    // first.
    cst_wave_resize(wave.get(), static_cast<int>(pcm.size()), 1);
    wave->sample_rate = speech.sampleRate;
    std::copy(pcm.begin(), pcm.end(), wave->samples);
    if (cst_wave_save_riff(wave.get(), file.c_str()) != 0)
        throw std::runtime_error(file.string() + ": cannot be written");
}

}  // namespace zibbo::voices
