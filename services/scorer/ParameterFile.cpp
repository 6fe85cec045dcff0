/*
 * Finds the start of a parameter file's binary part, works out its byte order, and then hands out
 * 32-bit values in host order. Open has to succeed first, because it leaves the stream just after
 * the mark and sets the swap flag; each read continues where the last one stopped.
 */
#include "scorer/ParameterFile.h"

namespace zibbo::services {
namespace {

constexpr uint32_t kByteOrderMark = 0x11223344;

}  // namespace

bool ParameterFile::Open(const std::string& path, std::string& error) {
    file.open(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    // Stops just past the "endhdr" line. Without such a line the stream is left failed, which the
    // next test catches.
    while (std::getline(file, line) && line.find("endhdr") == std::string::npos) {
    }
    uint32_t mark = 0;
    if (!file || !file.read(reinterpret_cast<char*>(&mark), sizeof mark) ||
        (mark != kByteOrderMark && __builtin_bswap32(mark) != kByteOrderMark)) {
        error = path + " is not an acoustic model parameter file";
        return false;
    }
    // A file of the other byte order shows its mark as 0x44332211.
    swapped = mark != kByteOrderMark;
    return true;
}

bool ParameterFile::ReadWords(void* into, size_t count) {
    auto* words = static_cast<uint32_t*>(into);
    if (!file.read(reinterpret_cast<char*>(words), static_cast<std::streamsize>(count * sizeof(uint32_t))))
        return false;
    if (swapped)
        for (size_t i = 0; i < count; ++i) words[i] = __builtin_bswap32(words[i]);
    return true;
}

bool ParameterFile::ReadInts(std::vector<int32_t>& values, size_t count) {
    values.resize(count);
    return ReadWords(values.data(), count);
}

bool ParameterFile::ReadFloats(std::vector<float>& values, size_t count) {
    static_assert(sizeof(float) == sizeof(uint32_t));
    values.resize(count);
    return ReadWords(values.data(), count);
}

}  // namespace zibbo::services
