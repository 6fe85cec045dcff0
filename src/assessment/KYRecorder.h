#pragma once

#include <memory>
#include <string>
#include <vector>

#include "assessment/KYTypes.h"
#include "host/audio/AudioClip.h"
#include "host/core/SingleInstance.h"
#include "host/core/Log.h"

namespace KrelbyLabs {

// The single microphone recorder: runs the capture into one buffer, follows its write position
// each frame, raises events when the input level crosses the threshold, cuts clips out of the
// buffer (across its end too) and calibrates the threshold to the speaker.
class KYRecorder : public host::SingleInstance<KYRecorder> {
  public:
    static constexpr const char* InstanceObjectName = "_KYRecorder";
    static inline float targetThreshold = 0;
    static inline float currentThreshold = 0;
    static inline bool aboveThreshold = false;
    static inline bool noiseDetected = false;
    static inline std::shared_ptr<host::AudioClip> recordingBuffer;
    static inline std::string microphoneName;

    static inline ThresholdDelegate OnAboveThreshold;
    static inline ThresholdDelegate OnBelowThreshold;
    static inline BlankDelegate OnRecordStart;
    static inline AudioDelegate OnRecordEnd;
    static inline StatusDelegate OnCalibrationComplete;

    static bool RecordingAllowed();
    static bool IsRecording();
    static int CurrentSample();
    static int BufferSize();
    static bool NoiseDetected() { return noiseDetected; }
    static float Volume();

    static void StartRecording(bool loop, float length);
    static void StopRecording(float delay);
    static std::shared_ptr<host::AudioClip> ExtractClipFromBuffer(int startingSample, int endSample);

    static void ResetThreshold();
    static void ReduceThreshold();
    static void IncreaseThreshold();
    static void SetDefaultThreshold();
    static void Calibrate();

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    void CheckThreshold(const std::vector<float>& samples, int startPosition);
    host::Routine _WatchRecordingEnd(long recording);
    host::Routine _StopRecording(float delay);
    host::Routine _Calibrate();
    bool FinishCalibration(int startingSample);
    static void Write(const std::string& line, host::LogLevel level = host::LogLevel::Info);

    int lastSample = 0;
    float volume = 0;
    // Counts recordings, so a watch that outlives its recording still reports that one's end.
    static inline long recordingCount = 0;
};

}  // namespace KrelbyLabs
