// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/sim_line.h"

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/pty_pair.h"
#include "support/wait.h"

namespace zarvo::test {

namespace fs = std::filesystem;

// Builds the line in a fixed order: a temporary directory, the socat pair in it, then the
// simulator on the pair's "sim" end. A step runs only if the one before it succeeded, and a
// failure leaves its text in error_, which ok() reads. Restarting and replugging go through the
// same start steps, so they wait and report in the same way.
SimLine::SimLine(std::string simulator, std::vector<std::string> simArgs)
    : simulator_(std::move(simulator)) {
    std::string pattern = (fs::temp_directory_path() / "zarvo-line-XXXXXX").string();
    // mkdtemp() fills in the XXXXXX in place. On failure dir_ stays empty, and the destructor then
    // has nothing to remove.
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
        error_ = "socat made no pty pair: " + line_->output();
        return false;
    }
    return true;
}

SimLine::~SimLine() {
    stopChild(sim_);
    // Reset by hand because members are destroyed only after this body, when the directory holding
    // the links would already be gone.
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
    // A log left by the previous run would end the wait below at once, before the new simulator
    // opened its end.
    fs::remove(log, ignored);
    std::vector<std::string> argv{simulator_};
    argv.insert(argv.end(), simArgs.begin(), simArgs.end());
    argv.insert(argv.end(), {"--log", log, dir_ + "/sim"});
    sim_ = spawnChild(argv, dir_ + "/sim.out");
    // The log file appears once the simulator has opened its end and is about to serve.
    const bool ready = waitUntil([&] { return fs::exists(log) || childReaped(sim_); }, 5000);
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
    stopChild(sim_);
    return startSimulator(simArgs);
}

void SimLine::pullCable() {
    if (line_) line_->kill();
}

bool SimLine::replugCable() {
    stopChild(sim_);
    pullCable();
    return startSocat() && startSimulator(simArgs_);
}

bool SimLine::simulatorRunning() {
    return !childReaped(sim_);
}

}  // namespace zarvo::test
