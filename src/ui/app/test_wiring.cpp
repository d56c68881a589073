// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/test_wiring.h"

#include <QShortcut>
#include <cstdio>

#include "image/commands.h"
#include "image/field_codec.h"
#include "journal/journal_file.h"
#include "link/exchange.h"
#include "link/exchange_clock.h"
#include "link/port_session.h"
#include "ui/app/journal_wiring.h"
#include "ui/app/window_view.h"
#include "ui/monitor/link_status_bar.h"
#include "ui/operator/dialogs.h"
#include "ui/window/main_window.h"

namespace zarvo {

// Runs the functional test alongside the exchange. Opening the window asks for a test, and `begin`
// continues an earlier record or starts a new one once the link is up; from then on accepted
// reads, confirmed run commands and the engineer's judgements go into run_. The lines run_
// produces come back through `write` into file_. Commands and settings given by hand are gathered
// in hand_, which mayClose asks about outputs left on. beginning_ and asking_ guard against a
// second start or question while a dialog is open.
TestWiring::TestWiring(MainWindow& window, Exchange& exchange, const ExchangeClock& clock,
                       const PortSession& session, WindowView& view, JournalWiring& journal,
                       LinkStatusBar& statusBar, Dialogs& dialogs, QObject* parent)
    : QObject(parent),
      mainWindow_(window),
      exchange_(exchange),
      exchangeClock_(clock),
      session_(session),
      dialogs_(dialogs),
      clock_([] { return QDateTime::currentDateTime(); }),
      run_([this](const QJsonObject& line) { write(line); }),
      window_(new TestWindow(run_, &window)),
      button_(new QPushButton(QStringLiteral("Проверка"), &statusBar)),
      folder_(journalFolder()) {
    button_->setObjectName("TEST_OPEN");
    button_->setToolTip(QStringLiteral("Ctrl+T"));
    button_->setFocusPolicy(Qt::NoFocus);
    statusBar.addPermanentWidget(button_);
    connect(button_, &QPushButton::clicked, this, &TestWiring::showWindow);
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), &window);
    shortcut->setObjectName("TEST_SHORTCUT");
    connect(shortcut, &QShortcut::activated, this, &TestWiring::toggleWindow);
    auto* inWindow = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), window_);
    inWindow->setObjectName("TEST_SHORTCUT_IN_WINDOW");
    connect(inWindow, &QShortcut::activated, this, &TestWiring::toggleWindow);

    connect(window_, &TestWindow::judged, this, &TestWiring::judged);
    connect(window_, &TestWindow::delayUnitPicked, this, [this](const QString& unit) {
        run_.setDelayUnit(unit, exchange_.deviceImage(), clock_());
        window_->runChanged();
    });
    connect(&exchange, &Exchange::readAccepted, this,
            [this](const Image& device, const Image&) { onReadAccepted(device); });
    connect(&exchange, &Exchange::exchanged, this, &TestWiring::onExchanged);
    connect(&exchange, &Exchange::indicationCleared, this, [this] { run_.linkLost(); });
    connect(&view, &WindowView::settingStored, this,
            [this](int reg, std::uint16_t bits, std::uint16_t value) {
                hand_.settingChanged(reg, bits, value);
            });
    // The record names a command by its button's caption.
    connect(&journal, &JournalWiring::commandStored, this, [this](int reg, std::uint8_t value) {
        // A value that belongs to no known command is not recorded.
        if (const Command* command = commandOf(reg, value))
            hand_.commandGiven(QString::fromUtf8(command->caption));
    });
}

void TestWiring::showWindow() {
    // Stays set, so that with the link down the first accepted read starts the test.
    wanted_ = true;
    if (!run_.begun() && !beginning_ && exchange_.linkUp()) {
        beginning_ = true;
        // Queued, so the window is already shown when `begin` puts its question.
        QMetaObject::invokeMethod(this, &TestWiring::begin, Qt::QueuedConnection);
    }
    updateNote();
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void TestWiring::toggleWindow() {
    if (window_->isVisible())
        window_->close();
    else
        showWindow();
}

void TestWiring::onReadAccepted(const Image& device) {
    if (!run_.begun()) {
        if (wanted_ && !beginning_) {
            beginning_ = true;
            // Queued, so a dialog in `begin` does not run inside the exchange's own signal.
            // beginning_ is set at once, and reads that arrive before `begin` is over queue no
            // second one.
            QMetaObject::invokeMethod(this, &TestWiring::begin, Qt::QueuedConnection);
        }
        return;
    }
    const QDateTime now = clock_();
    // The plan is brought in line with the settings in this image first; only then does the same
    // image count as a read for the points.
    const QStringList reopened = run_.replan(device, now);
    if (!reopened.isEmpty()) {
        QStringList texts;
        for (const QString& id : reopened) {
            if (const TestPoint* p = run_.point(id)) texts << p->text;
        }
        reopenedNote_ =
            QStringLiteral("Настройки изменились (%1); заново открыты точки: %2.")
                .arg(now.toString(QStringLiteral("HH:mm:ss")), texts.join(QStringLiteral("; ")));
        updateNote();
    }
    run_.readAccepted(device, now);
    // Milliseconds to seconds: an interval of 250 gives 0.25.
    window_->setPollSeconds(exchangeClock_.interval() / 1000.0);
    window_->runChanged();
}

void TestWiring::onExchanged(const ExchangeRecord& record) {
    // Only a confirmed write that starts at the run command's register counts, not the click that
    // asked for it.
    if (!run_.begun() || record.verdict.kind != VerdictKind::WriteConfirmed ||
        record.verdict.firstReg != RUN_CMD_REG)
        return;
    // The command is the low byte of the register: 0x0103 gives 3.
    run_.runCommandConfirmed(static_cast<std::uint8_t>(record.verdict.value & 0xFF), clock_());
    window_->runChanged();
}

void TestWiring::begin() {
    // The call was queued, so the link may have dropped since. Clearing beginning_ lets the next
    // accepted read try again.
    if (run_.begun() || !exchange_.linkUp()) {
        beginning_ = false;
        updateNote();
        return;
    }
    const QString port = session_.portName();
    const int address = mainWindow_.CTRL->slaveAddressText().toInt();
    // A record named by the user comes before the newest one of the folder for this port and
    // address.
    const QString candidate =
        !recordPath_.isEmpty() ? recordPath_ : latestRecordOf(folder_, port, address);
    std::vector<QJsonObject> previous;
    QString error;
    // A read fault is only reported; whether `previous` holds anything decides what follows.
    if (!candidate.isEmpty() && !readTestRecord(candidate, previous, error))
        std::fprintf(stderr, "zarvo: %s\n", error.toLocal8Bit().constData());
    bool continued = false;
    if (!previous.empty() && recordIsOf(previous, port, address)) {
        // A separate run, replayed only to learn when the test was started; run_ stays untouched
        // until the engineer has answered.
        TestRun earlier;
        earlier.replay(previous);
        asking_ = true;
        continued = dialogs_.question(
            QStringLiteral("Продолжить проверку этого контроллера, начатую %1?\nФайл «%2».\n"
                           "«Отмена» — начать новую проверку в новом файле.")
                .arg(earlier.header().started.toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                     candidate));
        asking_ = false;
    } else if (!previous.empty()) {
        dialogs_.message(MessageKind::Warning,
                         QStringLiteral("Файл проверки «%1» относится к другому контроллеру; новая "
                                        "проверка записывается в отдельный файл.")
                             .arg(candidate));
    }
    // The engineer may have taken a while: the link may be gone, and the image has moved on.
    const QDateTime now = clock_();
    if (continued) {
        // Replayed while file_ is still closed: `write` drops lines then, so the old ones cannot
        // be added to the record a second time.
        run_.replay(previous);
        openRecord(candidate);
    } else {
        // The named file takes a new test only when nothing was read from it. If it holds another
        // controller's test, or one the engineer chose not to continue, it is left as it is and
        // the new test goes into the folder.
        const bool named = !recordPath_.isEmpty() && previous.empty();
        // A new file of the folder is made afresh, never one that appeared under its name.
        if (named)
            openRecord(recordPath_);
        else
            openRecord(testRecordPathFor(folder_, now), true);
        const Image& device = exchange_.deviceImage();
        TestHeader header;
        header.started = now;
        header.port = port;
        header.address = address;
        header.firmware = textOf(device, fieldOf(FieldId::VER, COMMON_FIELD));
        header.modules = moduleCountOf(device);
        header.delayUnit = delayUnits().front().name;
        // Comes after openRecord, as lines handed over while the file is closed are lost.
        run_.begin(header);
    }
    beginning_ = false;
    // The image already held counts as the first read, so the points need not wait for the next
    // poll.
    if (exchange_.linkUp()) onReadAccepted(exchange_.deviceImage());
    updateNote();
    window_->runChanged();
}

// A failure does not stop the test: it goes on without a record, and fileError_ supplies the note
// in the window.
bool TestWiring::openRecord(const QString& path, bool exclusive) {
    QString error;
    if (file_.open(path, error, exclusive)) {
        fileError_.clear();
        return true;
    }
    fileError_ = error;
    std::fprintf(stderr, "zarvo: проверка не записывается: %s\n", error.toLocal8Bit().constData());
    return false;
}

void TestWiring::write(const QJsonObject& line) {
    // After one failed write the later lines are dropped too, so the record ends there instead of
    // going on with a gap.
    if (!file_.isOpen() || !fileError_.isEmpty()) return;
    QString error;
    if (file_.write(line, error)) return;
    fileError_ = error;
    std::fprintf(stderr, "zarvo: проверка не записывается: %s\n", error.toLocal8Bit().constData());
    updateNote();
}

void TestWiring::judged(const QString& id, PointResult result, const QString& comment,
                        const QString& deficiency) {
    run_.judge(id, result, comment, deficiency, clock_());
    window_->runChanged();
}

QString TestWiring::leftQuestion(const QStringList& outputs) {
    return QStringLiteral("Выходы, включённые вручную, остались включены: %1. Закрыть?")
        .arg(outputs.join(QStringLiteral(", ")));
}

// Returns false only when the engineer answers no to outputs left on and leaving_ is not set. With
// another question already open it asks nothing, writes the closing line and lets the window go.
bool TestWiring::mayClose() {
    // A second close while the question is open comes from a stop signal.
    if (!asking_ && !leaving_) {
        const Image& device = exchange_.deviceImage();
        const QStringList outputs = hand_.stillOn(device, mapSizeFor(device).IMG_LEN);
        if (!outputs.isEmpty()) {
            asking_ = true;
            const bool ok = dialogs_.question(leftQuestion(outputs));
            asking_ = false;
            // leaving_ is read again because it can change while the dialog is open; a no then
            // holds nothing back.
            if (!ok && !leaving_) return false;
        }
    }
    writeLeft();
    return true;
}

void TestWiring::writeLeft() {
    // Closing can be asked for more than once, but the record gets one closing line.
    if (leftWritten_ || !run_.begun()) return;
    const Image& device = exchange_.deviceImage();
    // Read anew, since outputs may have changed while the question was open.
    const QStringList outputs = hand_.stillOn(device, mapSizeFor(device).IMG_LEN);
    // A test with nothing committed, no output left on and no command given gets no closing line.
    // leftWritten_ stays clear, so a later call can still write one.
    if (!run_.committed() && outputs.isEmpty() && hand_.commands().isEmpty()) return;
    leftWritten_ = true;
    run_.left(outputs, hand_.commands(), clock_());
}

// Rebuilds the whole note from the present state, so it has to be called after each change of
// wanted_, fileError_, file_ or reopenedNote_. An error hides the file's path even if the file is
// still open. The note on reopened points stays until the next reopening replaces it.
void TestWiring::updateNote() {
    QStringList notes;
    if (!run_.begun() && wanted_)
        notes << QStringLiteral("Нет ответа контроллера: проверка начнётся с первым ответом.");
    if (!fileError_.isEmpty())
        notes << QStringLiteral("Проверка не записывается в файл: %1").arg(fileError_);
    else if (file_.isOpen())
        notes << QStringLiteral("Запись проверки: %1").arg(file_.path());
    if (!reopenedNote_.isEmpty()) notes << reopenedNote_;
    window_->setNote(notes.join(u'\n'));
}

}  // namespace zarvo
