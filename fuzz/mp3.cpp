// MP3 bytes, as downloaded speech and word audio are decoded.
#include "host/audio/Mp3Decoder.h"
#include "support/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zibbo::fuzz::CheckDecoded(host::Mp3Decoder::Decode(zibbo::fuzz::Text(data, size)));
    return 0;
}
