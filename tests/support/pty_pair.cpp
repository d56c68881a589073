// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pty_pair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/child_process.h"
#include "support/wait.h"

namespace zarvo::test {

// Runs socat as a child process that joins two pseudo-terminals under fixed link names, launching
// it without waiting, so a caller needs ready() before opening either end.
PtyPair::PtyPair(const QString& directory, const QString& nearName, const QString& farName) {
    if (directory.isEmpty()) ownDir_.emplace();
    const QDir dir(directory.isEmpty() ? ownDir_->path() : directory);
    near = dir.filePath(nearName);
    far = dir.filePath(farName);
    outputPath_ = dir.filePath("socat.out").toStdString();
    start();
}

void PtyPair::start() {
    if (socat_ > 0) return;
    QFile::remove(near);
    QFile::remove(far);
    socat_ = spawnChild({"socat", "pty,rawer,echo=0,link=" + near.toStdString(),
                         "pty,rawer,echo=0,link=" + far.toStdString()},
                        outputPath_);
}

bool PtyPair::ready() {
    auto linked = [this] { return QFileInfo::exists(near) && QFileInfo::exists(far); };
    // The wait also ends once socat has exited, so a failed launch does not use up the 5 seconds;
    // linked() is asked again to tell the two outcomes apart.
    return waitUntil([&] { return linked() || childReaped(socat_); }, 5000) && linked();
}

void PtyPair::kill() {
    stopChild(socat_);
}

std::string PtyPair::output() const {
    return readTextFile(outputPath_);
}

}  // namespace zarvo::test
