#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Quorvane::GameServer::Testing {

// The path of the quorvane-server executable of this build.
std::string ServerExecutable();

// The whole text of a file (a process's log), empty when it cannot be read.
std::string ReadAll(const std::filesystem::path& path);

// User plus system CPU time process `pid` has used so far; 0 when there is no such process.
double ProcessCpuSeconds(pid_t pid);

// A plain TCP connection to a server on 127.0.0.1; the kernel completes it from the listen backlog
// whether or not the server gets to accept it. -1 when refused.
int Connect(uint16_t port);

// A figure of the server's /metrics text, read on the client's connection; -1 when there is none.
double Metric(httplib::Client& client, const std::string& name);

// A quorvane-server process listening on 127.0.0.1 at a port of its own choosing: started with
// the given options (after --listen 127.0.0.1:0 and generous rate and connection limits), its
// stderr written to `logFile`, its port read from the line it prints once it listens.
class ServerProcess {
public:
    // Another program that prints "listening on 127.0.0.1:PORT" once it listens (the benchmarks'
    // reference HTTP server): its whole command line, the program's path first.
    struct Program {
        std::vector<std::string> arguments;
    };

    // Throws std::runtime_error (with the log's text) when the server does not come up in 60 s.
    ServerProcess(const std::vector<std::string>& options, std::filesystem::path logFile);
    ServerProcess(Program program, std::filesystem::path logFile);
    // Ends the server with SIGTERM, as an operator would.
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    uint16_t Port() const { return _port; }
    pid_t Pid() const { return _pid; }
    // kill -9, then waits for it to be gone.
    void Kill();
    // SIGTERM, as an operator stops it, then waits for it to end; its wait status.
    int Terminate();
    // User plus system CPU time the process has used so far.
    double CpuSeconds() const;
    // Blocks until the server's log holds a match of `pattern` (true, the first match's first
    // group in `group` when given), or the process stops or the hang guard runs out (false). It
    // wakes on each write to the log, never on a timer.
    bool WaitForLog(const std::string& pattern, std::string* group = nullptr);

private:
    static std::vector<std::string> ServerArguments(const std::vector<std::string>& options);

    pid_t _pid = -1;
    uint16_t _port = 0;
    std::filesystem::path _log;
};

} // namespace Quorvane::GameServer::Testing
