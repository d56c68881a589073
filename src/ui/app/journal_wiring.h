// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QTimer>

#include "journal/journal.h"
#include "journal/journal_observer.h"
#include "ui/journal/journal_window.h"

namespace zarvo {

class ControlPanel;
class Dialogs;
class Exchange;
class LinkStatusBar;
class MainWindow;
class OperatorButtons;

// The run's journal in the window: the journal fed by the exchange, the command buttons and
// the configuration files; "Журнал" (the status bar's button and Ctrl+J); and the note in the
// status bar while its file cannot be written, with the timer that tries it again.
class JournalWiring : public QObject {
    Q_OBJECT
public:
    JournalWiring(MainWindow& window, Exchange& exchange, OperatorButtons& buttons,
                  LinkStatusBar& statusBar, Dialogs& dialogs, QObject* parent = nullptr);

    // Writes the journal to `path` from now on. When it cannot: one line on standard error
    // and the note in the status bar; the window goes on. False then.
    bool writeTo(const QString& path);
    // The same into a new file of `folder` named by `start`.
    bool writeNewIn(const QString& folder, const QDateTime& start);
    void showWindow();
    // Ctrl+J, in the main window and in the journal's: opens it, or closes it when open.
    void toggleWindow();

    Journal& journal() { return journal_; }
    JournalObserver& observer() { return observer_; }
    JournalWindow& window() { return *window_; }
    QPushButton& button() { return *button_; }
    // Empty while the journal is written or none was asked for.
    QString failureNote() const { return failure_->isHidden() ? QString() : failure_->text(); }
    // Runs while the file fails: each time out tries it again.
    const QTimer& retryTimer() const { return retry_; }

signals:
    // The operator pressed a command button: `value` stored into command register `reg`.
    void commandStored(int reg, std::uint8_t value);

private:
    void fileFailed(const QString& error);
    void fileResumed();

    Journal journal_;
    JournalObserver observer_;
    JournalWindow* window_;  // owned by the main window
    QPushButton* button_;    // owned by the status bar
    QLabel* failure_;        // owned by the status bar
    QTimer retry_;
};

}  // namespace zarvo
