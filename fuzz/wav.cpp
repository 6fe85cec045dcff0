// WAV bytes, as the recordings in the data folder are read back for listening and uploading.
#include "host/audio/WavReader.h"
#include "support/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zibbo::fuzz::CheckDecoded(host::WavReader::Decode(zibbo::fuzz::Text(data, size)));
    return 0;
}
