// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/user_guide.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QShortcut>
#include <QStatusBar>

namespace zarvo {

namespace {

// Finds the guide page that belongs to the running program and hands it to an opener on F1. The
// page is looked up again on each press, and a failure shows its path in the status bar for ten
// seconds.
constexpr int NOT_OPENED_MESSAGE_MS = 10000;

bool isInside(const QString& path, const QString& folder) {
    const QString dir = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString inside = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The added slash keeps sibling folders apart: with the folder /src/build, the path
    // /src/build/bin is inside, but /src/build2 is not.
    return inside == dir || inside.startsWith(dir + QLatin1Char('/'));
}

}  // namespace

QUrl userGuideUrl(const QString& programDir) {
    if (isInside(programDir, QStringLiteral(ZARVO_BUILD_DIR)))
        return QUrl::fromLocalFile(QStringLiteral(ZARVO_GUIDE_BUILT));
    return QUrl::fromLocalFile(
        QDir::cleanPath(QDir(programDir).filePath(QStringLiteral(ZARVO_GUIDE_INSTALLED))));
}

UserGuide::UserGuide(QMainWindow& window, Opener open, QObject* parent)
    : QObject(parent), window_(window), open_(std::move(open)) {
    if (!open_) open_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), &window_);
    shortcut->setObjectName("GUIDE_SHORTCUT");
    connect(shortcut, &QShortcut::activated, this, &UserGuide::open);
}

void UserGuide::open() {
    const QUrl url = userGuideUrl(QCoreApplication::applicationDirPath());
    // The file is checked first, so for a missing page the opener is not called at all and control
    // goes straight to the message.
    if (QFileInfo::exists(url.toLocalFile()) && open_(url)) return;
    window_.statusBar()->showMessage(
        QStringLiteral("Руководство не открылось: %1").arg(url.toLocalFile()),
        NOT_OPENED_MESSAGE_MS);
}

}  // namespace zarvo
