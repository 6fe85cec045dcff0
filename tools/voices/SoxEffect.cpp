/*
 * Passes a clip through the sox program by way of two raw files in a temporary folder: the samples
 * are written as 16-bit values, sox is run and waited for, and its output is read back as floats.
 */
#include "SoxEffect.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "speech/SpeechShaping.h"

// POSIX leaves this declaration to the program; it hands our environment on to sox.
extern char** environ;

namespace zibbo::voices {
namespace {

namespace fs = std::filesystem;

// The arguments go to sox as they are, without a shell.
void Run(const std::vector<std::string>& args) {
    // Holds pointers into `args`, which must stay unchanged until the spawn, and ends with the
    // null that marks the end of the list.
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    // The order matters: waiting needs a started process, and the exit code means something only
    // after a normal exit. A program that is not found, a signal and a non-zero code all throw.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) != pid ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(args.front() + " failed");
    }
}

void WriteRaw(const fs::path& file, const std::vector<int16_t>& pcm) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * sizeof(int16_t)));
    if (!out) throw std::runtime_error(file.string() + ": cannot be written");
}

std::vector<float> ReadRaw(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Whole samples only: 5 bytes give 2.
    std::vector<float> samples(bytes.size() / sizeof(int16_t));
    for (size_t i = 0; i < samples.size(); ++i) {
        int16_t s = 0;
        std::memcpy(&s, bytes.data() + i * sizeof(int16_t), sizeof(int16_t));
        // -32768 becomes -1 and 16384 becomes 0.5.
        samples[i] = static_cast<float>(s) / 32768.0f;
    }
    return samples;
}

}  // namespace

SoxEffect::SoxEffect(std::string soxProgram, std::vector<std::string> effect)
    : soxProgram(std::move(soxProgram)), effect(std::move(effect)) {}

services::Speech SoxEffect::Apply(const services::Speech& speech) const {
    // Named by process, so separate runs do not meet. Calls within one process share the files and
    // must come one after another.
    const fs::path folder = fs::temp_directory_path() / ("zibbo-voices-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path in = folder / "in.raw";
    const fs::path out = folder / "out.raw";
    WriteRaw(in, services::SpeechShaping::ToPcm16(speech.samples));
    // Raw 16-bit mono at the clip's rate both ways, so no header is written or read.
    const std::vector<std::string> raw = {"-t", "raw", "-r", std::to_string(speech.sampleRate), "-e", "signed", "-b",
                                          "16", "-c",  "1"};
    // sox applies format options to the file named after them, so they are given before both input
    // and output; the effect comes last.
    std::vector<std::string> args = {soxProgram, "-q"};
    args.insert(args.end(), raw.begin(), raw.end());
    args.push_back(in.string());
    args.insert(args.end(), raw.begin(), raw.end());
    args.push_back(out.string());
    args.insert(args.end(), effect.begin(), effect.end());
    Run(args);
    // The rate stays and the length may change: "speed 1.3" turns 13000 samples into about 10000.
    services::Speech result{ReadRaw(out), speech.sampleRate};
    fs::remove_all(folder);
    return result;
}

}  // namespace zibbo::voices
