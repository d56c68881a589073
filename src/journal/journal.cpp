// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/journal.h"

#include <QFileInfo>

namespace zarvo {

// `capacity` bounds the store of kept entries; the queue waiting for the file is bounded by
// STORE_CAPACITY whatever is passed here.
Journal::Journal(QObject* parent, std::size_t capacity) : QObject(parent), capacity_(capacity) {}

Journal::~Journal() = default;

// The new file is opened in a local first, so a failed open leaves the current file and its
// waiting entries as they were.
bool Journal::openFile(const QString& path, QString& error) {
    auto file = std::make_unique<JournalFile>();
    return file->open(path, error) && useFile(std::move(file));
}

bool Journal::createFile(const QString& folder, const QDateTime& start, QString& error) {
    auto file = std::make_unique<JournalFile>();
    return file->create(folder, start, error) && useFile(std::move(file));
}

// Takes ownership of the file and drops entries still waiting for the previous one. The wait
// begins here, before any entry fails, when the header is still due.
bool Journal::useFile(std::unique_ptr<JournalFile> file) {
    file_ = std::move(file);
    failing_ = false;
    waiting_.clear();
    const QDateTime now = QDateTime::currentDateTime();
    if (file_->headerDue()) {
        startWaiting(now, QStringLiteral("%1: %2").arg(file_->path(), file_->reason()));
        emit fileFailed(failure_);
    }
    // Comes after the header check so that, if the file is already waiting, add() queues this note
    // instead of writing it ahead of the header.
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

// Each call counts one use and needs one release() to match. A known text gets its existing
// number; a new one reuses a freed slot before the table grows.
std::uint32_t Journal::Texts::take(const QString& text) {
    auto found = numbers_.find(text);
    if (found != numbers_.end()) {
        ++uses_[*found];
        return *found;
    }
    std::uint32_t number;
    if (free_.empty()) {
        number = static_cast<std::uint32_t>(texts_.size());
        texts_.push_back(text);
        uses_.push_back(1);
    } else {
        number = free_.back();
        free_.pop_back();
        texts_[number] = text;
        uses_[number] = 1;
    }
    numbers_.insert(text, number);
    return number;
}

void Journal::Texts::release(std::uint32_t number) {
    if (--uses_[number] > 0) return;
    // The lookup entry goes first, because the text about to be cleared is its key.
    numbers_.remove(texts_[number]);
    texts_[number] = QString();
    free_.push_back(number);
}

JournalEntry Journal::entry(std::size_t i) const {
    const Kept& k = kept_[i];
    JournalEntry e;
    e.time = k.time;
    e.module = k.module;
    e.field = texts_.text(k.field);
    e.oldValue = texts_.text(k.oldValue);
    e.newValue = texts_.text(k.newValue);
    e.kind = static_cast<JournalKind>(k.kind);
    e.text = texts_.text(k.text);
    return e;
}

std::vector<JournalEntry> Journal::entries() const {
    std::vector<JournalEntry> all;
    all.reserve(kept_.size());
    for (std::size_t i = 0; i < kept_.size(); ++i) all.push_back(entry(i));
    return all;
}

// The new entry's texts are taken before the oldest entry's are released, so a text they share
// never drops to zero uses and keeps its number.
void Journal::keep(const JournalEntry& entry) {
    kept_.push_back({entry.time, texts_.take(entry.field), texts_.take(entry.oldValue),
                     texts_.take(entry.newValue), texts_.take(entry.text),
                     static_cast<std::int16_t>(entry.module),
                     static_cast<std::uint8_t>(entry.kind)});
    if (kept_.size() > capacity_) {
        const Kept& gone = kept_.front();
        // Must run before pop_front(), which destroys the entry `gone` refers to.
        for (std::uint32_t number : {gone.field, gone.oldValue, gone.newValue, gone.text})
            texts_.release(number);
        kept_.pop_front();
    }
    ++added_;
}

// `held_` counts entries that will reach the file late, `lost_` those pushed out of the full
// queue. With 100003 entries and no retry between, they end at 100000 and 3.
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

// While the file is failing, entries join the queue without a write attempt; writing directly
// would put them ahead of older ones.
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

// Resumes where the last attempt stopped: an entry leaves the queue after its write succeeds, so a
// failure halfway keeps the rest in order. `held_` is not lowered here, so it still gives the full
// number of late entries for the note.
void Journal::retryFile(const QDateTime& now) {
    if (!file_ || !failing_) return;
    QString error;
    if (!file_->catchUp(error)) return;
    while (!waiting_.empty()) {
        if (!file_->write(waiting_.front(), error)) return;
        waiting_.pop_front();
    }
    // Built before startWaiting() can run below, since that resets the counters, the reason and
    // the start time the note reports.
    const JournalEntry gap = gapEntry(now);
    failing_ = false;
    failure_.clear();
    // The note is kept and written by hand, not through add(), so a failure here starts a new wait
    // without another fileFailed().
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
