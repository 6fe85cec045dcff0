#include "AppProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "support/LoopbackOnlyNetwork.h"

namespace zibbo::testsupport {

namespace {

constexpr const char* kServicesLine = "Services: local services at http://127.0.0.1:";

}  // namespace

AppProcess::AppProcess(const std::vector<std::string>& args, AppNetwork network) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    std::vector<std::string> command{ZIBBO_APP_BIN};
    command.insert(command.end(), args.begin(), args.end());
    pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        if (network == AppNetwork::LoopbackOnly && !LoopbackOnlyNetwork::Enter()) _exit(125);
        std::vector<char*> argv;
        for (auto& a : command) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    reader = std::thread([this, fd = fds[0]] { Collect(fd); });
}

AppProcess::~AppProcess() {
    Wait(std::chrono::seconds(5));
    // A child the program left behind may hold the pipe open: stop reading rather than wait for it.
    stopReading = true;
    if (reader.joinable()) reader.join();
}

void AppProcess::Collect(int fd) {
    char buffer[4096];
    while (!stopReading) {
        pollfd ready{fd, POLLIN, 0};
        // The 50 ms timeout lets the loop notice stopReading even when nothing is written.
        if (poll(&ready, 1, 50) <= 0) continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        std::lock_guard lock(mutex);
        output.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    std::lock_guard lock(mutex);
    ended = true;
}

bool AppProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard lock(mutex);
            // Looked for before ended is checked, so text in the last piece of output still
            // counts.
            if (output.find(text) != std::string::npos) return true;
            if (ended) return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// atoi stops at the first character that is not a digit, so the log line must have arrived whole
// before this is called.
int AppProcess::ServicesPort() const {
    std::lock_guard lock(mutex);
    const auto at = output.find(kServicesLine);
    return at == std::string::npos ? 0 : std::atoi(output.c_str() + at + std::strlen(kServicesLine));
}

void AppProcess::Signal(int signal) const {
    // Once the child is reaped, its pid may belong to another process.
    if (running) kill(pid, signal);
}

void AppProcess::SignalGroup(int signal) const {
    if (running) kill(-pid, signal);
}

int AppProcess::Wait(std::chrono::milliseconds limit) {
    if (!running) return status;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int raw = 0;
    while (waitpid(pid, &raw, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(-pid, SIGKILL);
            waitpid(pid, &raw, 0);
            running = false;
            return status = -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    running = false;
    // An exit with 1 gives 1; an end by SIGTERM (15) gives 143.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    // The rest of the output is in the pipe once the program has gone; give the reader a moment for it.
    for (int i = 0; i < 500 && !Ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return status;
}

bool AppProcess::Ended() const {
    std::lock_guard lock(mutex);
    return ended;
}

std::string AppProcess::Output() const {
    std::lock_guard lock(mutex);
    return output;
}

int RunApp(const std::vector<std::string>& args, std::string* output, AppNetwork network) {
    AppProcess app(args, network);
    const int status = app.Wait(std::chrono::seconds(60));
    if (output) *output = app.Output();
    return status;
}

}  // namespace zibbo::testsupport
