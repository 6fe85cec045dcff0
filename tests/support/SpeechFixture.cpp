/*
 * Makes test sounds in two ways: speech comes from external programs by way of WAV files in a
 * temporary folder, while tones, noise and silence are computed in memory. Synthesised runs
 * espeak-ng, then sox, and reads the result back; a failure at either step gives an empty vector,
 * which callers must check. The remaining functions turn samples into WAV bytes or floats.
 */
#include "support/SpeechFixture.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>

#include "support/TempDir.h"

extern char** environ;

namespace zibbo::testsupport {
namespace {

// Runs a program with its arguments (no shell, so the text is never interpreted); true on exit 0.
bool Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Looks the program up on PATH; the child inherits this process's environment and output.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

uint32_t Le32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    // Goes from the highest byte down: 24 08 00 00 (hex) builds up to 0x824, which is 2084.
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// The samples of the "data" chunk of a 16-bit mono WAV file, walking the chunks (sox may add some).
std::vector<int16_t> ReadMonoPcm(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<int16_t> pcm;
    // Starts behind the 12 bytes of "RIFF", size and "WAVE". Each chunk has an 8-byte header, a
    // four-letter name and a size, so at least that much must be left.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = Le32(bytes, at + 4);
        if (bytes.compare(at, 4, "data") == 0) {
            // The stated size is capped at the bytes present: 100 stated with 61 left gives 30
            // whole samples.
            size_t count = std::min<size_t>(size, bytes.size() - at - 8) / 2;
            pcm.resize(count);
            std::memcpy(pcm.data(), bytes.data() + at + 8, count * 2);
            break;
        }
        // Chunks are padded to an even length: one of 5 bytes at 12 is followed by the next at 12
        // + 8 + 5 + 1 = 26.
        at += 8 + size + (size & 1);
    }
    return pcm;
}

void AppendLe(std::string& out, uint32_t value, int bytes) {
    // Lowest byte first: 16000 (0x3E80) in 4 bytes becomes 80 3E 00 00.
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// espeak-ng with `voice` says the text, sox converts it (after `effects`) and pads it with silence.
std::vector<int16_t> Synthesised(const std::vector<std::string>& voice, const std::string& text, int sampleRate,
                                 double padSeconds, const std::vector<std::string>& effects) {
    TempDir dir("zibbo-speech");
    std::string raw = dir.Path() + "/espeak.wav";
    std::string converted = dir.Path() + "/speech.wav";
    std::vector<std::string> speak = {"espeak-ng"};
    speak.insert(speak.end(), voice.begin(), voice.end());
    // "--" ends the options, so a text that begins with a dash is still spoken.
    speak.insert(speak.end(), {"-w", raw, "--", text});
    if (!Run(speak)) return {};
    // -R makes sox use the same dither noise on each run, which keeps the samples repeatable.
    std::vector<std::string> convert = {"sox", "-q", "-R", raw, "-r", std::to_string(sampleRate), "-c", "1", "-b", "16",
                                        converted};
    convert.insert(convert.end(), effects.begin(), effects.end());
    if (!Run(convert)) return {};
    auto speech = ReadMonoPcm(converted);
    if (speech.empty()) return {};
    auto pad = SpeechFixture::Silence(padSeconds, sampleRate);
    std::vector<int16_t> out = pad;
    out.insert(out.end(), speech.begin(), speech.end());
    out.insert(out.end(), pad.begin(), pad.end());
    return out;
}

}  // namespace

std::vector<int16_t> SpeechFixture::Spoken(const std::string& text, int sampleRate, double padSeconds) {
    return Synthesised({"-v", "en-us"}, text, sampleRate, padSeconds, {});
}

std::vector<int16_t> SpeechFixture::ChildSpoken(const std::string& text, double shift) {
    // "speed" raises pitch and formants but shortens the clip, and "tempo" restores the length
    // without touching the pitch. With shift 1.2 the clip shrinks to 1/1.2 = 0.833 of its length,
    // then plays at 0.833 of the tempo.
    return Synthesised({"-v", "en-us+f2"}, text, 16000, 0.3,
                       {"speed", std::to_string(shift), "tempo", std::to_string(1.0 / shift)});
}

std::vector<int16_t> SpeechFixture::Packaged(const std::string& name) {
    return ReadMonoPcm(std::string(ZIBBO_RESOURCE_DIR) + "/" + name + ".wav");
}

std::vector<int16_t> SpeechFixture::Silence(double seconds, int sampleRate) {
    // A fraction of a sample is dropped; 0.3 s at 16 kHz is 4800 zeros.
    return std::vector<int16_t>(static_cast<size_t>(seconds * sampleRate), 0);
}

std::vector<int16_t> SpeechFixture::Tone(double seconds, double hz, double amplitude, int sampleRate) {
    std::vector<int16_t> pcm(static_cast<size_t>(seconds * sampleRate));
    // The phase starts at 0, and amplitude 1 peaks at 32767, so values up to 1 fit the sample
    // type.
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(amplitude * 32767 *
                                      std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / sampleRate));
    return pcm;
}

std::vector<int16_t> SpeechFixture::Noise(double seconds, int sampleRate, double amplitude, unsigned seed) {
    // A fixed seed gives the same noise on each run; use different seeds for clips that must
    // differ.
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> sample(-amplitude, amplitude);
    std::vector<int16_t> out(static_cast<size_t>(seconds * sampleRate));
    for (auto& s : out) s = static_cast<int16_t>(sample(engine) * 32767);
    return out;
}

std::string SpeechFixture::WavBytes(const std::vector<int16_t>& pcm, int sampleRate) {
    auto dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. For 4800 samples it is 36 + 9600 = 9636.
    AppendLe(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    AppendLe(out, 16, 4);
    // Format 1 is plain PCM, and the next 1 is the channel count.
    AppendLe(out, 1, 2);
    AppendLe(out, 1, 2);
    AppendLe(out, static_cast<uint32_t>(sampleRate), 4);
    // Bytes per second, then bytes per frame, then bits per sample; all three follow from 16-bit
    // mono and must change together.
    AppendLe(out, static_cast<uint32_t>(sampleRate) * 2, 4);
    AppendLe(out, 2, 2);
    AppendLe(out, 16, 2);
    out += "data";
    AppendLe(out, dataBytes, 4);
    // Samples are copied as they lie in memory, which matches the format on a little-endian
    // machine.
    out.append(reinterpret_cast<const char*>(pcm.data()), pcm.size() * 2);
    return out;
}

bool SpeechFixture::WriteWav(const std::string& path, const std::vector<int16_t>& pcm, int sampleRate) {
    std::ofstream file(path, std::ios::binary);
    file << WavBytes(pcm, sampleRate);
    // False when the file could not be opened or the write failed.
    return static_cast<bool>(file);
}

std::vector<float> SpeechFixture::ToFloat(const std::vector<int16_t>& pcm) {
    std::vector<float> out;
    out.reserve(pcm.size());
    // Dividing by 32768 maps -32768 to exactly -1, while 32767 stays just below 1.
    for (auto s : pcm) out.push_back(static_cast<float>(s) / 32768.0f);
    return out;
}

}  // namespace zibbo::testsupport
