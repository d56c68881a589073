// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/journal_wiring.h"

#include <QShortcut>
#include <cstdio>

#include "link/exchange_line.h"
#include "ui/app/operator_buttons.h"
#include "ui/monitor/link_status_bar.h"
#include "ui/window/control_panel.h"
#include "ui/window/main_window.h"

namespace zarvo {

// Ties the journal to what feeds it and to what shows it. The observer and the callbacks set on
// OperatorButtons bring in events; journal_ passes new entries to the window, and news of its file
// to the status bar note and the retry timer. The callbacks hold this object, so it has to live as
// long as the buttons can call them. journal_ is declared before observer_ and window_, which are
// built on it.
JournalWiring::JournalWiring(MainWindow& window, Exchange& exchange, OperatorButtons& buttons,
                             LinkStatusBar& statusBar, Dialogs& dialogs, QObject* parent)
    : QObject(parent),
      observer_(exchange, journal_, [](const Verdict& v) { return verdictText(v); }),
      window_(new JournalWindow(journal_, dialogs, &window)),
      button_(new QPushButton(QStringLiteral("Журнал"), &statusBar)),
      failure_(new QLabel(&statusBar)) {
    connect(&journal_, &Journal::entryAdded, window_, &JournalWindow::entryAdded);
    connect(&journal_, &Journal::fileFailed, this, &JournalWiring::fileFailed);
    connect(&journal_, &Journal::fileResumed, this, &JournalWiring::fileResumed);
    // Only the interval is set; fileFailed starts the timer and fileResumed stops it.
    retry_.setInterval(Journal::FILE_RETRY_MS);
    connect(&retry_, &QTimer::timeout, this,
            [this] { journal_.retryFile(QDateTime::currentDateTime()); });

    button_->setObjectName("JOURNAL_OPEN");
    button_->setToolTip(QStringLiteral("Ctrl+J"));
    // A click leaves the keyboard focus where it was, for instance in an entry being typed.
    button_->setFocusPolicy(Qt::NoFocus);
    statusBar.addPermanentWidget(button_);
    connect(button_, &QPushButton::clicked, this, &JournalWiring::showWindow);
    failure_->setObjectName("JOURNAL_FAILED");
    failure_->hide();
    statusBar.addPermanentWidget(failure_);
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_J), &window);
    shortcut->setObjectName("JOURNAL_SHORTCUT");
    connect(shortcut, &QShortcut::activated, this, &JournalWiring::toggleWindow);
    // A shortcut answers by default only while its own window is active, so the journal window
    // needs a second one to close on the same keys.
    auto* inWindow = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_J), window_);
    inWindow->setObjectName("JOURNAL_SHORTCUT_IN_WINDOW");
    connect(inWindow, &QShortcut::activated, this, &JournalWiring::toggleWindow);

    buttons.commands.commandStored = [this](int reg, std::uint8_t value) {
        // Recorded before the signal goes out, so whoever follows commandStored acts after the
        // journal has the command.
        observer_.commandGiven(reg, value);
        emit commandStored(reg, value);
    };
    buttons.commands.searchRequested = [this] { observer_.moduleSearchGiven(); };
    buttons.config.fileDone = [this](bool saved, const QString& path, const QString& reason) {
        // A reason means failure whatever `saved` says; `saved` only tells the two successes
        // apart.
        if (!reason.isEmpty())
            observer_.fileFailed(path, reason);
        else if (saved)
            observer_.fileSaved(path);
        else
            observer_.fileLoaded(path);
    };
}

bool JournalWiring::writeTo(const QString& path) {
    QString error;
    if (journal_.openFile(path, error)) return true;
    // The failed open comes back as a return value, so the handler of the journal's own failure
    // signal is called by hand.
    fileFailed(error);
    return false;
}

bool JournalWiring::writeNewIn(const QString& folder, const QDateTime& start) {
    QString error;
    if (journal_.createFile(folder, start, error)) return true;
    fileFailed(error);
    return false;
}

void JournalWiring::fileFailed(const QString& error) {
    std::fprintf(stderr, "zarvo: журнал не записывается: %s\n", error.toLocal8Bit().constData());
    failure_->setText(QStringLiteral("Журнал не записывается"));
    failure_->setToolTip(error);
    failure_->show();
    // An opened file that fails is tried again; one that never opened is not.
    if (journal_.fileWaiting()) retry_.start();
}

void JournalWiring::fileResumed() {
    retry_.stop();
    std::fprintf(stderr, "zarvo: журнал снова записывается: %s\n",
                 journal_.filePath().toLocal8Bit().constData());
    failure_->hide();
}

void JournalWiring::toggleWindow() {
    // Visible is enough: a journal window hidden behind others is closed by the keys, not brought
    // forward.
    if (window_->isVisible()) {
        window_->close();
    } else {
        showWindow();
    }
}

void JournalWiring::showWindow() {
    window_->show();
    // For a window that is already open `show` changes nothing; these two bring it to the front.
    window_->raise();
    window_->activateWindow();
}

}  // namespace zarvo
