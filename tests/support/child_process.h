// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zarvo::test {

// Starts `argv` with stdout and stderr into `outputPath`; the child dies with the test
// process, so that a crashed test leaves nothing running. -1 when it cannot be started.
pid_t spawnChild(const std::vector<std::string>& argv, const std::string& outputPath);
// Reaps `pid` when it has ended; true then, and `pid` is no longer ours. `status`, when given,
// gets the wait status of the ended child.
bool childReaped(pid_t& pid, int* status = nullptr);
// Ends `pid` (SIGTERM, SIGKILL if it is still there after two seconds) and reaps it.
void stopChild(pid_t& pid);

// The whole content of a text file; empty when it cannot be read.
std::string readTextFile(const std::string& path);

}  // namespace zarvo::test
