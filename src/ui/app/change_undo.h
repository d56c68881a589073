// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAction>
#include <QObject>

#include "journal/change_history.h"

namespace zarvo {

class Exchange;
class JournalObserver;
class MainWindow;
class WindowView;

// Every change the operator commits is shown a few seconds in the status bar in words, and
// "Отменить" (Ctrl+Z) puts back what the controller held before the last change, then the one
// before, and so on. Taking a change back is itself a change of the setting: it goes to the
// exchange as the operator's changes go, the controls show it, and the journal records it.
// An entry being typed keeps Ctrl+Z for its own text; once committed, Ctrl+Z is this one.
class ChangeUndo : public QObject {
    Q_OBJECT
public:
    // How long the status bar shows a change.
    static constexpr int MESSAGE_MS = 6000;

    ChangeUndo(MainWindow& window, WindowView& view, Exchange& exchange,
               JournalObserver* journal = nullptr, QObject* parent = nullptr);

    // Takes back the newest change; says so in the status bar when there is none.
    void undo();

    QAction& action() { return *action_; }
    const ChangeHistory& history() const { return history_; }
    // The status bar's text of the last change or undo.
    QString lastMessage() const { return lastMessage_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onCommitted(int reg, std::uint16_t bits, std::uint16_t value);
    // What the window shows now: SET_IMG with the changes still on their way to it.
    Image shownSetting() const;
    void say(const QString& text);

    MainWindow& window_;
    WindowView& view_;
    Exchange& exchange_;
    JournalObserver* journal_;
    ChangeHistory history_;
    QAction* action_;  // owned by the window
    QString lastMessage_;
    bool undoing_ = false;
};

}  // namespace zarvo
