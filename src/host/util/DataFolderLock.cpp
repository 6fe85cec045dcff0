/*
 * Locks a file in the folder without waiting and keeps its descriptor open until destruction,
 * because closing it is what gives the lock up.
 */
#include "host/util/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/core/Log.h"

namespace host {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    const auto file = folder / FileName;
    fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Warning("Data folder: cannot make " + file.string() + ": " + std::strerror(errno));
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        state = State::Held;
        return;
    }
    // EWOULDBLOCK means the lock is taken elsewhere; other errors say nothing about a second copy.
    state = errno == EWOULDBLOCK ? State::HeldByAnother : State::Failed;
    if (state == State::Failed) Log::Warning("Data folder: cannot lock " + file.string() + ": " + std::strerror(errno));
    ::close(fd);
    fd = -1;
}

DataFolderLock::~DataFolderLock() {
    if (fd >= 0) ::close(fd);
}

}  // namespace host
