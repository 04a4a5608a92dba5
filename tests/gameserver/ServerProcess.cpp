/*
 * Starts a server as a child process with its output sent to a log file, and learns from that log
 * which port it took. The constructor forks, then relies on WaitForLog, which sleeps until the log
 * grows or the child ends. _pid carries the state between the methods: it is positive while there
 * is a child to signal and reap, and -1 once that has been done. The free functions read a log, a
 * metric or CPU time, or open a bare connection.
 */
#include "tests/gameserver/ServerProcess.h"

#include "tests/support/Waits.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace Quorvane::GameServer::Testing {

std::string ServerExecutable() { return QUORVANE_SERVER_EXECUTABLE; }

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

ServerProcess::ServerProcess(const std::vector<std::string>& options, std::filesystem::path logFile)
    : ServerProcess(Program{ServerArguments(options)}, std::move(logFile)) {}

std::vector<std::string> ServerProcess::ServerArguments(const std::vector<std::string>& options) {
    std::vector<std::string> arguments{ServerExecutable(), "--listen",
                                       "127.0.0.1:0",      "--rate-per-address",
                                       "1000000",          "--rate-per-token",
                                       "1000000",          "--max-connections-per-address",
                                       "1000000",          "--registrations-per-address",
                                       "1000000",          "--hash-queue-per-address",
                                       "1000000"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}

ServerProcess::ServerProcess(Program program, std::filesystem::path logFile) : _log(std::move(logFile)) {
    std::vector<std::string>& arguments = program.arguments;
    const std::string name = std::filesystem::path(arguments.at(0)).filename().string();
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        // These pointers refer into the strings of `program`, which must stay unchanged until the
        // exec. The array is built before the fork, so the child has nothing to allocate.
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    // Truncating matters when a log path is used again: an old "listening on" line would otherwise
    // give the port of an earlier process.
    const int log = ::open(_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (log < 0) {
        throw std::runtime_error("cannot write " + _log.string());
    }
    // If the exec fails the child leaves with status 127, and the parent notices this in
    // WaitForLog as a process that ended.
    _pid = ::fork();
    if (_pid == 0) {
        ::dup2(log, STDERR_FILENO);
        ::dup2(log, STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(log);
    if (_pid < 0) {
        throw std::runtime_error("cannot start " + arguments[0]);
    }
    std::string port;
    if (WaitForLog("listening on 127\\.0\\.0\\.1:([0-9]+)", &port)) {
        _port = uint16_t(std::stoi(port));
        return;
    }
    // WaitForLog has set _pid to -1 if the child ended. Otherwise the time ran out with the child
    // still running, and it must be killed here, because the destructor does not run when a
    // constructor throws.
    if (_pid < 0) {
        throw std::runtime_error(name + " stopped:\n" + ReadAll(_log));
    }
    Kill();
    throw std::runtime_error(name + " did not start:\n" + ReadAll(_log));
}

// The caller owns the returned descriptor and has to close it.
int Connect(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

double Metric(httplib::Client& client, const std::string& name) {
    const auto result = client.Get("/metrics");
    if (!result || result->status != 200) {
        return -1;
    }
    std::smatch match;
    // `name` becomes part of the pattern, so special characters such as braces need escaping. The
    // leading newline keeps it from matching the tail of a longer name: "\nopen 12" gives 12 for
    // "open".
    const std::regex line("\n" + name + " ([0-9.e+]+)");
    return std::regex_search(result->body, match, line) ? std::stod(match[1].str()) : -1;
}

int ServerProcess::Terminate() {
    int status = -1;
    if (_pid > 0) {
        ::kill(_pid, SIGTERM);
        ::waitpid(_pid, &status, 0);
        // A reaped pid may be given to another process, so it is forgotten and the destructor
        // sends no second signal. A call with no child left returns -1.
        _pid = -1;
    }
    return status;
}

ServerProcess::~ServerProcess() {
    if (_pid > 0) {
        ::kill(_pid, SIGTERM);
        int status = 0;
        ::waitpid(_pid, &status, 0);
    }
}

void ServerProcess::Kill() {
    if (_pid > 0) {
        ::kill(_pid, SIGKILL);
        int status = 0;
        ::waitpid(_pid, &status, 0);
        _pid = -1;
    }
}

double ServerProcess::CpuSeconds() const { return ProcessCpuSeconds(_pid); }

bool ServerProcess::WaitForLog(const std::string& pattern, std::string* group) {
    const std::regex wanted(pattern);
    // The watch is set before the first read, so a write that lands between reading and polling is
    // queued and still wakes the poll.
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, _log.c_str(), IN_MODIFY) < 0) {
        throw std::runtime_error("cannot watch " + _log.string());
    }
    // This descriptor turns readable when the process ends. If it cannot be had, poll is given the
    // log watch alone.
    const int exited = int(::syscall(SYS_pidfd_open, _pid, 0));
    const auto deadline = std::chrono::steady_clock::now() + Quorvane::Testing::HangGuard;
    bool found = false;
    // Once Kill or Terminate has cleared _pid the loop is not entered, and the answer is false
    // whatever the log holds.
    while (!found && _pid > 0 && std::chrono::steady_clock::now() < deadline) {
        // The whole log is read each round, so text written before the call counts, and a line
        // that arrived in two writes still matches.
        const std::string text = ReadAll(_log);
        std::smatch match;
        if (std::regex_search(text, match, wanted)) {
            if (group != nullptr && match.size() > 1) {
                *group = match[1].str();
            }
            found = true;
            break;
        }
        int status = 0;
        if (::waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            break;
        }
        // Wakes on the next write to the log or on the process ending.
        std::array<pollfd, 2> events{pollfd{watch, POLLIN, 0}, pollfd{exited, POLLIN, 0}};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The time left is held at 0 or more, because a negative timeout would make poll wait
        // without end.
        if (::poll(events.data(), exited >= 0 ? 2 : 1, int(std::max<int64_t>(0, left.count()))) > 0 &&
            (events[0].revents & POLLIN) != 0) {
            char drained[4096];
            // The queued events are taken out, or the next poll would return at once and the loop
            // would spin.
            [[maybe_unused]] const ssize_t read = ::read(watch, drained, sizeof drained);
        }
    }
    ::close(watch);
    if (exited >= 0) {
        ::close(exited);
    }
    return found;
}

double ProcessCpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(file, text);
    if (text.find(')') == std::string::npos) {
        return 0;
    }
    // The fields after the command name (which may hold spaces) start at state, field 3.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    // Fields 14 and 15 are user and system time in clock ticks: 250 and 50 at 100 ticks a second
    // give 3 seconds.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14 || index == 15) {
            ticks += std::stod(field);
        }
    }
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

} // namespace Quorvane::GameServer::Testing
