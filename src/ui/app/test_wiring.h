// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QObject>
#include <QPushButton>
#include <functional>
#include <memory>

#include "journal/hand_actions.h"
#include "journal/test_record.h"
#include "journal/test_run.h"
#include "ui/test/test_window.h"

namespace zarvo {

class Dialogs;
class Exchange;
class ExchangeClock;
class JournalWiring;
class LinkStatusBar;
class MainWindow;
class PortSession;
class WindowView;
struct ExchangeRecord;

// The functional test in the window: "Проверка" (the status bar's button beside "Журнал" and
// Ctrl+T), the test run fed by the exchange's accepted reads and confirmed run commands, its
// record file, and the question on leaving while outputs switched by hand are still on.
// Nothing is planned, observed or written before the window is first opened; from then on the
// test goes on while the window is hidden, which only stops its table work.
class TestWiring : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    TestWiring(MainWindow& window, Exchange& exchange, const ExchangeClock& clock,
               const PortSession& session, WindowView& view, JournalWiring& journal,
               LinkStatusBar& statusBar, Dialogs& dialogs, QObject* parent = nullptr);

    // The record file the test is written to (`zarvo --test FILE`); by default a new one in
    // the journals' folder, or the last one of the same controller when the engineer
    // continues it.
    void setRecordPath(const QString& path) { recordPath_ = path; }
    // Where new records go when no file was named; the journals' folder by default.
    void setRecordFolder(const QString& folder) { folder_ = folder; }
    void setClock(Clock clock) { clock_ = std::move(clock); }

    void showWindow();
    // Ctrl+T, in the main window and in the test's: opens it, or closes it when open.
    void toggleWindow();

    // Whether the main window may close: while outputs switched by hand are reported on, the
    // engineer is asked first. True once the record has its "left" line.
    bool mayClose();
    // A stop signal closes the window: no question, the "left" line still written.
    void leaveWithoutAsking() { leaving_ = true; }

    const TestRun& run() const { return run_; }
    const HandActions& handActions() const { return hand_; }
    TestWindow& window() { return *window_; }
    QPushButton& button() { return *button_; }
    // The file written, empty while none.
    QString recordFile() const { return file_.isOpen() ? file_.path() : QString(); }

    static QString leftQuestion(const QStringList& outputs);

private:
    void onReadAccepted(const Image& device);
    void onExchanged(const ExchangeRecord& record);
    // Starts or continues the test once a controller answers; never inside an exchange step,
    // since it may ask the engineer.
    void begin();
    bool openRecord(const QString& path, bool exclusive = false);
    void write(const QJsonObject& line);
    void judged(const QString& id, PointResult result, const QString& comment,
                const QString& deficiency);
    void writeLeft();
    void updateNote();

    MainWindow& mainWindow_;
    Exchange& exchange_;
    const ExchangeClock& exchangeClock_;
    const PortSession& session_;
    Dialogs& dialogs_;
    Clock clock_;
    HandActions hand_;
    TestRun run_;
    TestRecordFile file_;
    TestWindow* window_;   // owned by the main window
    QPushButton* button_;  // owned by the status bar
    QString recordPath_;
    QString folder_;  // the journals' by default
    QString fileError_;
    QString reopenedNote_;
    bool wanted_ = false;     // the window was opened: the test is to begin
    bool beginning_ = false;  // begin() is queued or asking
    bool leftWritten_ = false;
    bool asking_ = false;
    bool leaving_ = false;
};

}  // namespace zarvo
