#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

#include <sys/prctl.h>
#include <csignal>

#include "support/wait.h"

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
                     const QString& farName = "far") {
        if (directory.isEmpty()) ownDir_.emplace();
        const QDir dir(directory.isEmpty() ? ownDir_->path() : directory);
        near = dir.filePath(nearName);
        far = dir.filePath(farName);
        socat_.setProgram("socat");
        socat_.setArguments({"pty,rawer,echo=0,link=" + near, "pty,rawer,echo=0,link=" + far});
        socat_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // socat dies with the test process, so that a crashed test leaves nothing running.
        socat_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        start();
    }
    ~PtyPair() { kill(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // Starts socat unless it runs; links a killed socat left behind go first, so that ready()
    // waits for the new pair's.
    void start() {
        if (socat_.state() != QProcess::NotRunning) return;
        QFile::remove(near);
        QFile::remove(far);
        socat_.start();
    }
    // Both links exist.
    bool ready() {
        return socat_.waitForStarted(5000) &&
               waitUntil([&] { return QFileInfo::exists(near) && QFileInfo::exists(far); }, 5000);
    }
    // Ends socat: both ptys vanish.
    void kill() {
        if (socat_.state() == QProcess::NotRunning) return;
        socat_.kill();
        socat_.waitForFinished(5000);
    }

    QString near, far;

private:
    std::optional<QTemporaryDir> ownDir_;
    QProcess socat_;
};

}  // namespace zarvo::test
