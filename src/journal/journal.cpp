// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/journal.h"

#include <QFileInfo>

namespace zarvo {

Journal::Journal(QObject* parent) : QObject(parent) {}

Journal::~Journal() = default;

bool Journal::openFile(const QString& path, QString& error) {
    auto file = std::make_unique<JournalFile>();
    return file->open(path, error) && useFile(std::move(file));
}

bool Journal::createFile(const QString& folder, const QDateTime& start, QString& error) {
    auto file = std::make_unique<JournalFile>();
    return file->create(folder, start, error) && useFile(std::move(file));
}

bool Journal::useFile(std::unique_ptr<JournalFile> file) {
    file_ = std::move(file);
    failing_ = false;
    waiting_.clear();
    const QDateTime now = QDateTime::currentDateTime();
    if (file_->headerDue()) {
        startWaiting(now, QStringLiteral("%1: %2").arg(file_->path(), file_->reason()));
        emit fileFailed(failure_);
    }
    if (file_->mendedBytes() > 0)
        add(makeEntry(now, JournalKind::File, NO_MODULE, QFileInfo(file_->path()).fileName(),
                      QString(), QString(),
                      QStringLiteral("последняя строка журнала была оборвана (байт: %1) и "
                                     "отрезана перед продолжением")
                          .arg(file_->mendedBytes())));
    return true;
}

QString Journal::filePath() const {
    return file_ ? file_->path() : QString();
}

void Journal::keep(const JournalEntry& entry) {
    entries_.push_back(entry);
    if (entries_.size() > STORE_CAPACITY) entries_.pop_front();
    ++added_;
}

void Journal::wait(const JournalEntry& entry) {
    waiting_.push_back(entry);
    ++held_;
    if (waiting_.size() <= STORE_CAPACITY) return;
    waiting_.pop_front();
    --held_;
    ++lost_;
}

void Journal::startWaiting(const QDateTime& since, const QString& error) {
    failing_ = true;
    failure_ = error;
    reason_ = file_->reason();
    failedSince_ = since;
    held_ = 0;
    lost_ = 0;
}

void Journal::add(const JournalEntry& entry) {
    keep(entry);
    if (file_ && failing_) {
        wait(entry);
    } else if (file_) {
        QString error;
        if (!file_->write(entry, error)) {
            startWaiting(entry.time, error);
            wait(entry);
            emit fileFailed(error);
        }
    }
    emit entryAdded(entry);
}

void Journal::retryFile(const QDateTime& now) {
    if (!file_ || !failing_) return;
    QString error;
    if (!file_->catchUp(error)) return;
    while (!waiting_.empty()) {
        if (!file_->write(waiting_.front(), error)) return;
        waiting_.pop_front();
    }
    const JournalEntry gap = gapEntry(now);
    failing_ = false;
    failure_.clear();
    keep(gap);
    if (file_->write(gap, error)) {
        emit fileResumed();
    } else {
        // Full again at once: the note waits as the first entry of the next gap.
        startWaiting(gap.time, error);
        wait(gap);
    }
    emit entryAdded(gap);
}

JournalEntry Journal::gapEntry(const QDateTime& now) const {
    QString note = QStringLiteral(
                       "журнал не записывался в файл с %1 до %2: %3; записей "
                       "дописано из памяти: %4")
                       .arg(entryTimeText(failedSince_), entryTimeText(now), reason_)
                       .arg(held_);
    if (lost_ > 0) note += QStringLiteral(", потеряно: %1").arg(lost_);
    return makeEntry(now, JournalKind::File, NO_MODULE, QFileInfo(file_->path()).fileName(),
                     QString(), QString(), note);
}

}  // namespace zarvo
