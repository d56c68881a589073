// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/journal.h"

namespace zarvo {

Journal::Journal(QObject* parent) : QObject(parent) {}

Journal::~Journal() = default;

bool Journal::openFile(const QString& path, QString& error) {
    auto file = std::make_unique<JournalFile>();
    if (!file->open(path, error)) return false;
    file_ = std::move(file);
    return true;
}

QString Journal::filePath() const {
    return file_ ? file_->path() : QString();
}

void Journal::add(const JournalEntry& entry) {
    entries_.push_back(entry);
    if (entries_.size() > STORE_CAPACITY) entries_.pop_front();
    ++added_;
    if (file_) {
        QString error;
        if (!file_->write(entry, error)) {
            file_.reset();
            emit fileFailed(error);
        }
    }
    emit entryAdded(entry);
}

}  // namespace zarvo
