// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/journal_observer.h"

#include <QFileInfo>
#include <algorithm>

#include "image/field_captions.h"
#include "image/field_codec.h"
#include "journal/link_entries.h"
#include "journal/state_changes.h"

namespace zarvo {

namespace {

// The journal's own words for the events that are not a field's change.
const char* const CONFIRMED = "подтверждено прибором";
const char* const REFUSED = "прибор отказал в записи, значение возвращено";
const char* const GIVEN = "команда дана";
const char* const SAVED = "конфигурация сохранена";
const char* const LOADED = "конфигурация загружена из файла, запись в прибор начата";
const char* const FILE_FAILED = "ошибка файла";
const char* const UPLOAD_DONE = "загрузка конфигурации в прибор завершена";
const char* const UPLOAD_REFUSED = "отказано в записи регистров: %1";
const char* const FOUND = "найдено модулей: %1";
const char* const REGISTER = "регистр %1";

QString words(const char* text) {
    return QString::fromUtf8(text);
}

// The field table's rows by register, found once.
const std::multimap<int, const FieldDesc*>& fieldsByRegister() {
    static const std::multimap<int, const FieldDesc*> rows = [] {
        std::multimap<int, const FieldDesc*> found;
        for (const FieldDesc& f : fieldTable()) found.emplace(f.reg, &f);
        return found;
    }();
    return rows;
}

std::uint16_t writtenValue(const QByteArray& request) {
    if (request.size() < 6) return 0;
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(request[4]) << 8 |
                                      static_cast<std::uint8_t>(request[5]));
}

}  // namespace

JournalObserver::JournalObserver(Exchange& exchange, Journal& journal, VerdictWords verdictWords,
                                 QObject* parent)
    : QObject(parent),
      exchange_(exchange),
      journal_(journal),
      verdictWords_(std::move(verdictWords)),
      clock_([] { return QDateTime::currentDateTime(); }) {
    connect(&exchange, &Exchange::readAccepted, this,
            [this](const Image& device, const Image&) { onReadAccepted(device); });
    connect(&exchange, &Exchange::exchanged, this, &JournalObserver::onExchanged);
    connect(&exchange, &Exchange::eventOccurred, this, &JournalObserver::onEvent);
    connect(&exchange, &Exchange::indicationCleared, this, &JournalObserver::onIndicationCleared);
    connect(&exchange, &Exchange::modulesFound, this, &JournalObserver::onModulesFound);
}

void JournalObserver::add(JournalKind kind, int module, const QString& field,
                          const QString& oldValue, const QString& newValue, const QString& note) {
    journal_.add(makeEntry(clock_(), kind, module, field, oldValue, newValue, note));
}

void JournalObserver::onReadAccepted(const Image& device) {
    if (downPending_) linkDown(QString());
    const int length = mapSizeFor(device).IMG_LEN;
    const bool first = knownLength_ == 0;
    // Of the two maps, the bytes both polled. The clock is read only for a change: the local
    // time costs a look at the time zone, at every poll of a steady controller otherwise.
    const int compared = std::min(knownLength_, length);
    if (!first && !std::equal(known_.begin(), known_.begin() + compared, device.begin())) {
        for (const JournalEntry& e : stateChanges(known_, device, compared, clock_()))
            journal_.add(e);
    }
    if (!up_) {
        up_ = true;
        journal_.add(linkUpEntry(clock_()));
    }
    if (first) {
        for (const JournalEntry& e : identityEntries(device, clock_())) journal_.add(e);
    }
    known_ = device;
    knownLength_ = length;
}

void JournalObserver::onIndicationCleared() {
    if (up_ && !exchange_.linkUp()) {
        up_ = false;
        downPending_ = true;
    }
}

void JournalObserver::linkDown(const QString& reason) {
    downPending_ = false;
    journal_.add(linkDownEntry(clock_(), reason));
}

void JournalObserver::onExchanged(const ExchangeRecord& record) {
    if (downPending_) linkDown(verdictWords_ ? verdictWords_(record.verdict) : QString());
    switch (record.verdict.kind) {
        case VerdictKind::WriteConfirmed:
            writeConfirmed(record.verdict.firstReg, record.verdict.value);
            break;
        case VerdictKind::Exception:
            if (record.request.size() > 1 && record.request[1] == 6)
                refusedValue_ = writtenValue(record.request);
            break;
        default:
            break;
    }
}

void JournalObserver::writeConfirmed(int reg, int echoed) {
    const Image& device = exchange_.deviceImage();
    if (reg == RUN_CMD_REG || reg == SERVICE_CMD_REG) {
        // The echo carries the command; the service command leaves 0 behind in DEV_IMG.
        commandConfirmed(reg, static_cast<std::uint8_t>(echoed & 0xFF));
    } else {
        bool any = false;
        const auto range = fieldsByRegister().equal_range(reg);
        for (auto it = range.first; it != range.second; ++it) {
            const FieldDesc& f = *it->second;
            const QString before = valueWords(f, known_);
            const QString after = valueWords(f, device);
            if (before == after) continue;
            any = true;
            add(JournalKind::Write, f.module, wordsOf(f).caption, before, after);
        }
        if (!any && registerValue(known_, reg) != registerValue(device, reg)) {
            add(JournalKind::Write, NO_MODULE, words(REGISTER).arg(reg),
                QString::number(registerValue(known_, reg)),
                QString::number(registerValue(device, reg)));
        }
    }
    known_[highByteOf(reg)] = device[highByteOf(reg)];
    known_[lowByteOf(reg)] = device[lowByteOf(reg)];
}

void JournalObserver::commandGiven(int reg, std::uint8_t value, const QString& words_) {
    commandWords_[{reg, value}] = words_;
    add(JournalKind::Command, COMMON_FIELD, words_, QString(), QString(), words(GIVEN));
}

void JournalObserver::commandConfirmed(int reg, std::uint8_t value) {
    const auto given = commandWords_.find({reg, value});
    const QString name = given != commandWords_.end() ? given->second : words(REGISTER).arg(reg);
    add(JournalKind::Command, COMMON_FIELD, name, QString(), QString::number(value),
        words(CONFIRMED));
}

void JournalObserver::moduleSearchGiven(const QString& words_) {
    searchGiven_ = true;
    commandWords_[{-1, 0}] = words_;
    add(JournalKind::Command, COMMON_FIELD, words_, QString(), QString(), words(GIVEN));
}

void JournalObserver::onModulesFound(int count) {
    if (!searchGiven_) return;
    searchGiven_ = false;
    add(JournalKind::Command, COMMON_FIELD, commandWords_[{-1, 0}], QString(),
        QString::number(count), words(FOUND).arg(count));
}

void JournalObserver::writeRefused(int reg) {
    Image attempted = known_;
    if (refusedValue_ >= 0)
        setRegisterValue(attempted, reg, static_cast<std::uint16_t>(refusedValue_));
    bool any = false;
    const auto range = fieldsByRegister().equal_range(reg);
    for (auto it = range.first; it != range.second; ++it) {
        const FieldDesc& f = *it->second;
        const QString before = valueWords(f, known_);
        const QString after = valueWords(f, attempted);
        if (before == after && any) continue;
        any = true;
        add(JournalKind::Write, f.module, wordsOf(f).caption, before, after, words(REFUSED));
    }
    if (!any)
        add(JournalKind::Write, NO_MODULE, words(REGISTER).arg(reg), QString(), QString(),
            words(REFUSED));
    refusedValue_ = -1;
}

void JournalObserver::onEvent(const ExchangeEvent& event) {
    switch (event.kind) {
        case ExchangeEvent::Kind::PortFailed: {
            const QString note = portFailedNote(event.port, event.reason);
            if (downPending_ || up_) {
                up_ = false;
                linkDown(note);
            } else {
                journal_.add(linkDownEntry(clock_(), note, false));
            }
            break;
        }
        case ExchangeEvent::Kind::WriteRefused:
            writeRefused(event.reg);
            break;
        case ExchangeEvent::Kind::UploadDone: {
            QStringList regs;
            for (int reg : event.refused) regs << QString::number(reg);
            add(JournalKind::File, NO_MODULE, QString(), QString(), QString(),
                regs.isEmpty() ? words(UPLOAD_DONE)
                               : words(UPLOAD_DONE) + QStringLiteral("; ") +
                                     words(UPLOAD_REFUSED).arg(regs.join(QStringLiteral(", "))));
            break;
        }
    }
}

void JournalObserver::fileSaved(const QString& path) {
    add(JournalKind::File, NO_MODULE, QFileInfo(path).fileName(), QString(), QString(),
        words(SAVED));
}

void JournalObserver::fileLoaded(const QString& path) {
    add(JournalKind::File, NO_MODULE, QFileInfo(path).fileName(), QString(), QString(),
        words(LOADED));
}

void JournalObserver::fileFailed(const QString& path, const QString& reason) {
    add(JournalKind::File, NO_MODULE, QFileInfo(path).fileName(), QString(), QString(),
        words(FILE_FAILED) + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
}

}  // namespace zarvo
