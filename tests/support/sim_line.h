// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace zarvo::test {

class PtyPair;

// A virtual serial line with the simulated controller on one end: a PtyPair in a fresh
// temporary directory, zarvo-sim serves one end and logs every request it receives, the
// test opens the other end (appPort()). The destructor ends both processes and removes the
// directory with the pty links, so nothing outlives the test.
class SimLine {
public:
    // `simulator` is the zarvo-sim executable, `simArgs` its options (the device and the log
    // are added here). Check ok() afterwards; error() says what failed.
    SimLine(std::string simulator, std::vector<std::string> simArgs);
    ~SimLine();
    SimLine(const SimLine&) = delete;
    SimLine& operator=(const SimLine&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    const std::string& directory() const { return dir_; }
    // The end the test (the window, mbpoll) opens.
    std::string appPort() const { return dir_ + "/app"; }
    // Every request the simulator received so far, as "01 03 00 00 00 60 45 E2".
    std::vector<std::string> requests() const;
    // What the simulator wrote to stderr.
    std::string simulatorOutput() const;

    // The simulator stops answering, or answers again (it keeps logging requests).
    void pauseReplies();
    void resumeReplies();
    // Ends the simulator and starts it again on the same line with other options; the log
    // starts afresh.
    bool restartSimulator(std::vector<std::string> simArgs);
    // Ends the pty pair's socat: both ptys vanish, as when the cable is pulled.
    void pullCable();
    // A new socat pair on the same two links, as when the cable is plugged in again, and the
    // simulator started afresh on its end with the options it last had; the log starts afresh.
    bool replugCable();
    bool simulatorRunning();

private:
    bool startSocat();
    bool startSimulator(const std::vector<std::string>& simArgs);

    std::string simulator_;
    std::vector<std::string> simArgs_;
    std::string dir_;
    std::string error_;
    std::unique_ptr<PtyPair> line_;
    pid_t sim_ = -1;
};

}  // namespace zarvo::test
