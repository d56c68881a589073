#include "support/sim_line.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace zarvo::test {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Starts `argv` with stdout and stderr into `outputPath`; the child dies with the test
// process, so that a crashed test leaves nothing running.
pid_t spawn(const std::vector<std::string>& argv, const std::string& outputPath) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const int output = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (output >= 0) {
            ::dup2(output, STDOUT_FILENO);
            ::dup2(output, STDERR_FILENO);
        }
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    if (output >= 0) ::close(output);
    return pid;
}

// Reaps `pid` when it has ended; true then, and `pid` is no longer ours.
bool reaped(pid_t& pid) {
    int status = 0;
    if (pid <= 0 || ::waitpid(pid, &status, WNOHANG) == 0) return pid <= 0;
    pid = -1;
    return true;
}

template <typename Condition>
bool waitFor(Condition condition, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace

SimLine::SimLine(std::string simulator, std::vector<std::string> simArgs)
    : simulator_(std::move(simulator)) {
    std::string pattern = (fs::temp_directory_path() / "zarvo-line-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        error_ = "no temporary directory";
        return;
    }
    dir_ = pattern;
    if (startSocat()) startSimulator(simArgs);
}

bool SimLine::startSocat() {
    socat_ = spawn({"socat", "pty,rawer,echo=0,link=" + dir_ + "/sim",
                    "pty,rawer,echo=0,link=" + dir_ + "/app"},
                   dir_ + "/socat.out");
    const bool ptys =
        waitFor([this] { return fs::exists(dir_ + "/sim") && fs::exists(dir_ + "/app"); },
                std::chrono::seconds(5));
    if (socat_ < 0 || !ptys) {
        error_ = "socat made no pty pair: " + readTextFile(dir_ + "/socat.out");
        return false;
    }
    return true;
}

SimLine::~SimLine() {
    stop(sim_);
    stop(socat_);
    if (!dir_.empty()) {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
}

bool SimLine::startSimulator(const std::vector<std::string>& simArgs) {
    simArgs_ = simArgs;
    const std::string log = dir_ + "/requests.log";
    std::error_code ignored;
    fs::remove(log, ignored);
    std::vector<std::string> argv{simulator_};
    argv.insert(argv.end(), simArgs.begin(), simArgs.end());
    argv.insert(argv.end(), {"--log", log, dir_ + "/sim"});
    sim_ = spawn(argv, dir_ + "/sim.out");
    // The log file appears once the simulator has opened its end and is about to serve.
    const bool ready =
        waitFor([&] { return fs::exists(log) || reaped(sim_); }, std::chrono::seconds(5));
    if (!ready || !fs::exists(log)) {
        error_ = "zarvo-sim did not start: " + simulatorOutput();
        return false;
    }
    error_.clear();
    return true;
}

std::vector<std::string> SimLine::requests() const {
    std::vector<std::string> lines;
    std::ifstream log(dir_ + "/requests.log");
    for (std::string line; std::getline(log, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

std::string SimLine::simulatorOutput() const {
    return readTextFile(dir_ + "/sim.out");
}

void SimLine::pauseReplies() {
    if (sim_ > 0) ::kill(sim_, SIGUSR1);
}

void SimLine::resumeReplies() {
    if (sim_ > 0) ::kill(sim_, SIGUSR2);
}

bool SimLine::restartSimulator(std::vector<std::string> simArgs) {
    stop(sim_);
    return startSimulator(simArgs);
}

void SimLine::pullCable() {
    stop(socat_);
}

bool SimLine::replugCable() {
    stop(sim_);
    stop(socat_);
    return startSocat() && startSimulator(simArgs_);
}

bool SimLine::simulatorRunning() {
    return !reaped(sim_);
}

void SimLine::stop(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    const bool gone =
        waitFor([&] { return ::waitpid(pid, &status, WNOHANG) != 0; }, std::chrono::seconds(2));
    if (!gone) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    pid = -1;
}

std::string readTextFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace zarvo::test
