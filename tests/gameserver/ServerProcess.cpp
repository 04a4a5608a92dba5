#include "tests/gameserver/ServerProcess.h"

#include "tests/support/Waits.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace Quorvane::GameServer::Testing {

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

std::string ServerExecutable() { return QUORVANE_SERVER_EXECUTABLE; }

ServerProcess::ServerProcess(const std::vector<std::string>& options, std::filesystem::path logFile)
    : _log(std::move(logFile)) {
    std::vector<std::string> arguments{
        ServerExecutable(), "--listen",         "127.0.0.1:0", "--rate-per-address",
        "1000000",          "--rate-per-token", "1000000",     "--max-connections-per-address",
        "1000000"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const int log = ::open(_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (log < 0) {
        throw std::runtime_error("cannot write " + _log.string());
    }
    _pid = ::fork();
    if (_pid == 0) {
        ::dup2(log, STDERR_FILENO);
        ::dup2(log, STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(log);
    if (_pid < 0) {
        throw std::runtime_error("cannot start " + ServerExecutable());
    }
    const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
    // The server says on its log when it listens; the log is read until it does, the process
    // stops, or the hang guard runs out.
    const auto deadline = std::chrono::steady_clock::now() + Quorvane::Testing::HangGuard;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string text = ReadAll(_log);
        std::smatch match;
        if (std::regex_search(text, match, listening)) {
            _port = uint16_t(std::stoi(match[1]));
            return;
        }
        int status = 0;
        if (::waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            throw std::runtime_error("quorvane-server stopped:\n" + text);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Kill();
    throw std::runtime_error("quorvane-server did not start:\n" + ReadAll(_log));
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
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14 || index == 15) {
            ticks += std::stod(field);
        }
    }
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

} // namespace Quorvane::GameServer::Testing
