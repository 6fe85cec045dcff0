/*
 * Runs the read and decode in a task and hands its outcome over by polling. IsDone moves the
 * outcome out of the future once; until then Result gives an empty one, with neither error nor
 * clip.
 */
#include "host/audio/AudioFileLoad.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host/audio/WavReader.h"

namespace host {

std::shared_ptr<AudioFileLoad> AudioFileLoad::Start(const std::filesystem::path& file) {
    auto load = std::make_shared<AudioFileLoad>();
    // The task keeps its own copy of the path. Destroying the load early blocks until the task has
    // finished, as futures from std::async do.
    load->pending = std::async(std::launch::async, &AudioFileLoad::Run, file);
    return load;
}

AudioFileLoad::Outcome AudioFileLoad::Run(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {"Cannot open " + file.string() + ": " + std::strerror(errno), "", nullptr};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return {"Cannot read " + file.string() + ": " + std::strerror(errno), "", nullptr};
    AudioDecodeResult decoded = WavReader::Decode(bytes.str(), file.stem().string());
    return {"", decoded.error, decoded.clip};
}

bool AudioFileLoad::IsDone() const {
    if (!ready && pending.valid() && pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        // get() leaves the future invalid, so the outcome is stored for later calls.
        outcome = pending.get();
        ready = true;
    }
    return ready;
}

const AudioFileLoad::Outcome& AudioFileLoad::Result() const {
    IsDone();
    return outcome;
}

}  // namespace host
