#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace host {

// The local zibbo-services program as a child process on a free loopback port: started with its
// arguments, its address read from the line it prints, stopped (and waited for) when this object
// goes. The child runs in a process group of its own and gets SIGTERM if this process dies first.
class ServiceProcess {
  public:
    ServiceProcess() = default;
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // Runs `binary --port 0 args...` and waits for its address. False (and a log line) when it cannot
    // start or prints no address in time.
    bool Start(const std::string& binary, const std::vector<std::string>& args, double timeoutSeconds = 15);
    // Runs the program without waiting: PollAddress tells when it is ready. False when it cannot start.
    bool Launch(const std::string& binary, const std::vector<std::string>& args);
    // The program and arguments of the last launch again, without waiting (a new port).
    bool Relaunch();
    // Reads what the program printed so far without waiting: true once its address is known.
    bool PollAddress();
    // Whether a program that was running has ended by itself (a crash, a kill): it is reaped then, so
    // none is left a zombie, and EndReason() says how it ended. False while it runs or when it was
    // stopped through this object.
    bool HasEnded();
    // "killed by signal 9", "exited with status 1" for the last program that ended.
    const std::string& EndReason() const { return endReason; }
    // SIGTERM, then SIGKILL after 5 s; the exit status, or -1 after a signal or when not running.
    int Stop();
    // SIGKILL: the program gets no chance to finish anything.
    void Kill();

    // "http://127.0.0.1:<port>" while running, else "".
    const std::string& Origin() const { return origin; }
    // 0 when not running.
    int Port() const { return port; }
    // The program's process id while it runs, else -1.
    pid_t Pid() const { return pid; }

  private:
    bool ReadAddress(double timeoutSeconds);
    // A whole line the program printed: the one with its address sets the origin and port.
    void ReadLine(const std::string& printed);
    int Wait(bool patiently);
    void Forget();

    std::string binary;
    std::vector<std::string> args;
    pid_t pid = -1;
    int output = -1;
    std::string line;  // printed and not yet taken as whole lines
    std::string origin;
    int port = 0;
    std::string endReason;
};

}  // namespace host
