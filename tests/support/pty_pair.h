// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <string>

namespace zarvo::test {

// A socat pseudo-terminal pair, both ends as links `near` and `far` in a directory: a temporary
// one of its own, or one the caller owns. The line is `rawer`: every byte passes unchanged in
// either direction. Ending socat is what pulling the cable looks like to a port on either end;
// start() makes a new pair on the same links, as when the cable is plugged in again.
class PtyPair {
public:
    PtyPair() : PtyPair(QString()) {}
    // Links `<directory>/<nearName>` and `<directory>/<farName>`; an empty directory: a
    // temporary one that goes with the pair.
    explicit PtyPair(const QString& directory, const QString& nearName = "near",
                     const QString& farName = "far");
    ~PtyPair() { kill(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // Starts socat unless it runs; links an ended socat left behind go first, so that ready()
    // waits for the new pair's.
    void start();
    // Both links exist.
    bool ready();
    // Ends socat: both ptys vanish.
    void kill();
    // What socat wrote.
    std::string output() const;

    QString near, far;

private:
    std::optional<QTemporaryDir> ownDir_;
    std::string outputPath_;
    pid_t socat_ = -1;
};

}  // namespace zarvo::test
