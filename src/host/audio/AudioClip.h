#pragma once

#include <memory>
#include <string>
#include <vector>

namespace host {

// Float samples in [-1, 1], interleaved by channel.
class AudioClip {
  public:
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int frequency);

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    int Samples() const { return channels > 0 ? static_cast<int>(data.size()) / channels : 0; }  // per channel
    int Channels() const { return channels; }
    int Frequency() const { return frequency; }
    float Length() const { return frequency > 0 ? static_cast<float>(Samples()) / frequency : 0.0f; }

    // Reads/writes interleaved samples starting at frame `offsetSamples`; reading wraps around the
    // end of the clip like a looping buffer. Returns false when the arguments do not fit.
    bool GetData(std::vector<float>& out, int offsetSamples) const;
    bool SetData(const std::vector<float>& in, int offsetSamples);
    const std::vector<float>& Data() const { return data; }
    std::vector<float>& MutableData() { return data; }

  private:
    std::string name;
    int channels = 1;
    int frequency = 16000;
    std::vector<float> data;
};

}  // namespace host
