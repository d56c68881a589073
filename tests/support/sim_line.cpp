#include "support/sim_line.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/pty_pair.h"
#include "support/wait.h"

namespace zarvo::test {

namespace {

namespace fs = std::filesystem;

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
    if (!line_) {
        line_ = std::make_unique<PtyPair>(QString::fromStdString(dir_), "sim", "app");
    } else {
        line_->start();
    }
    if (!line_->ready()) {
        error_ = "socat made no pty pair (its output is above)";
        return false;
    }
    return true;
}

SimLine::~SimLine() {
    stop(sim_);
    line_.reset();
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
    const bool ready = waitUntil([&] { return fs::exists(log) || reaped(sim_); }, 5000);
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
    if (line_) line_->kill();
}

bool SimLine::replugCable() {
    stop(sim_);
    pullCable();
    return startSocat() && startSimulator(simArgs_);
}

bool SimLine::simulatorRunning() {
    return !reaped(sim_);
}

void SimLine::stop(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    const bool gone = waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) != 0; }, 2000);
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
