// Picture bytes (PNG or JPEG), as the word and content pictures downloaded from the servers are decoded.
#include "host/ui/Picture.h"

#include "support/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::Picture::Decode(std::string(zibbo::fuzz::Text(data, size)));
    return 0;
}
