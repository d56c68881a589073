// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/ctl_watch.h"

#include <QElapsedTimer>
#include <QThread>

#include "ctl/ctl_commands.h"
#include "ctl/ctl_stop.h"
#include "image/list_items.h"
#include "journal/journal.h"
#include "journal/link_entries.h"
#include "journal/state_changes.h"
#include "link/exchange.h"
#include "link/exchange_line.h"
#include "link/port_errors.h"

namespace zarvo::ctl {

namespace {

// Every state entry comes from the module blocks and the common registers (lamps, module
// count, firmware); the masks past them are settings. So `watch` polls the 96 registers of
// every firmware, where the window reads 116 from firmware 3 on for its settings, and makes
// the same entries from them.
constexpr MapSize WATCHED = MAP_96;

// A poll's outcome as the window's exchange and journal word it.
Poll pollOf(const Result& r, const std::vector<std::uint16_t>& values, const QString& port) {
    Poll poll;
    switch (r.outcome) {
        case Outcome::Done:
            poll.kind = Poll::Kind::Accepted;
            for (int reg = 0; reg < WATCHED.REG_CNT; ++reg)
                setRegisterValue(poll.device, reg, values[static_cast<std::size_t>(reg)]);
            break;
        case Outcome::Refused: {
            Verdict verdict;
            verdict.kind = VerdictKind::Exception;
            verdict.code = r.exceptionCode;
            poll.reason = verdictText(verdict);
            break;
        }
        case Outcome::NoReply:
            poll.reason = r.reason;
            break;
        case Outcome::LineGone:
            poll.kind = Poll::Kind::PortGone;
            poll.reason = portFailedNote(port, portErrorText(QSerialPort::ResourceError));
            break;
    }
    return poll;
}

}  // namespace

std::vector<JournalEntry> WatchJournal::polled(const Poll& poll, const QDateTime& when) {
    std::vector<JournalEntry> entries;
    switch (poll.kind) {
        case Poll::Kind::Accepted:
            if (seen_) entries = stateChanges(known_, poll.device, WATCHED.IMG_LEN, when);
            if (!up_) entries.push_back(linkUpEntry(when));
            if (!seen_) {
                for (JournalEntry& e : identityEntries(poll.device, when))
                    entries.push_back(std::move(e));
            }
            known_ = poll.device;
            seen_ = up_ = true;
            hold_ = Exchange::LINK_HOLD;
            break;
        case Poll::Kind::Failed:
            if (hold_ > 0 && --hold_ == 0) {
                up_ = false;
                entries.push_back(linkDownEntry(when, poll.reason));
            }
            break;
        case Poll::Kind::PortGone:
            entries.push_back(linkDownEntry(when, poll.reason, up_));
            up_ = false;
            hold_ = 0;
            break;
    }
    return entries;
}

int watch(const Request& q) {
    Journal journal;
    QObject::connect(&journal, &Journal::entryAdded, [](const JournalEntry& e) {
        printOut(entryTimeText(e.time) + QLatin1Char(' ') + e.text + QLatin1Char('\n'));
    });
    QObject::connect(&journal, &Journal::fileFailed, [](const QString& error) {
        printErr(QStringLiteral("zarvoctl: журнал не записывается: %1\n").arg(error));
    });
    QObject::connect(&journal, &Journal::fileResumed, [&journal] {
        printErr(
            QStringLiteral("zarvoctl: журнал снова записывается: %1\n").arg(journal.filePath()));
    });
    QString error;
    if (!q.journal.isEmpty() && !journal.openFile(q.journal, error)) return fail(error);
    // One request per poll, as the window sends it: the next poll is the retry.
    LineSettings settings = q.line;
    settings.retries = 0;
    ModbusLine line;
    if (!line.open(settings, error)) return fail(error);
    // Ctrl+C is how a watch ends: the poll in flight is waited out and the exit is clean.
    const StopSignals stop;

    const int index = speedIndexOf(q.line.baud);
    const int intervalMs = index >= 0 ? LINE_SPEEDS[static_cast<std::size_t>(index)].intervalMs
                                      : LINE_SPEEDS.back().intervalMs;
    WatchJournal watched;
    QElapsedTimer period;
    QElapsedTimer sinceRetry;
    sinceRetry.start();
    while (!stop.raised()) {
        period.start();
        // A journal file that failed (a full disk) is tried again every few seconds.
        if (journal.fileWaiting() && sinceRetry.elapsed() >= Journal::FILE_RETRY_MS) {
            journal.retryFile(QDateTime::currentDateTime());
            sinceRetry.start();
        }
        std::vector<std::uint16_t> values;
        const Result r = line.read(0, WATCHED.REG_CNT, values);
        // Ctrl+C during a poll ends the watch; the poll is not judged.
        if (stop.raised()) break;
        const Poll poll = pollOf(r, values, q.line.port);
        for (const JournalEntry& e : watched.polled(poll, QDateTime::currentDateTime()))
            journal.add(e);
        if (poll.kind == Poll::Kind::PortGone) return fail(r.reason);
        while (!stop.raised() && period.elapsed() < intervalMs) QThread::msleep(10);
    }
    return EXIT_OK;
}

}  // namespace zarvo::ctl
