/*
 * Writes the samples to a temporary raw file, runs sox on it through the shell and reads the
 * result back from a pipe.
 */
#include "Sox.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace zibbo::tools {

std::vector<int16_t> Sox::Apply(const std::vector<int16_t>& pcm, const std::string& effects, int outRate) {
    // The process id keeps two runs apart, but calls within one process share this path and must
    // not overlap.
    const std::filesystem::path input =
        std::filesystem::temp_directory_path() / ("zibbo-scorer-table-" + std::to_string(getpid()) + ".raw");
    {
        // The inner block closes the file, flushing it before sox reads it.
        std::ofstream file(input, std::ios::binary);
        file.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
    }
    const std::string raw = " -t raw -e signed -b 16 -c 1 ";
    const std::string command = "sox -V0 -R" + raw + "-r 16000 '" + input.string() + "'" + raw + "-r " +
                                std::to_string(outRate) + " - " + effects + " 2>/dev/null";
    std::vector<int16_t> out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        int16_t buffer[4096];
        for (size_t read; (read = std::fread(buffer, 2, std::size(buffer), pipe)) > 0;)
            out.insert(out.end(), buffer, buffer + read);
        // A failed run may have sent some samples already, so they are dropped.
        if (pclose(pipe) != 0) out.clear();
    }
    std::filesystem::remove(input);
    return out;
}

}  // namespace zibbo::tools
