#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "support/wait.h"

namespace zarvo::test {

// A socat pseudo-terminal pair, both ends as links `near` and `far` in a temporary directory
// of its own. Killing it is what pulling the cable looks like to a port on either end.
class PtyPair {
public:
    PtyPair() {
        near = dir_.filePath("near");
        far = dir_.filePath("far");
        socat_.setProgram("socat");
        socat_.setArguments({"pty,raw,echo=0,link=" + near, "pty,raw,echo=0,link=" + far});
        socat_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        socat_.start();
    }
    ~PtyPair() { kill(); }

    // Both links exist.
    bool ready() {
        return socat_.waitForStarted(5000) &&
               waitUntil([&] { return QFileInfo::exists(near) && QFileInfo::exists(far); }, 5000);
    }
    void kill() {
        if (socat_.state() == QProcess::NotRunning) return;
        socat_.kill();
        socat_.waitForFinished(5000);
    }

    QString near, far;

private:
    QTemporaryDir dir_;
    QProcess socat_;
};

}  // namespace zarvo::test
