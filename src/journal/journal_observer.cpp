// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/journal_observer.h"

#include <QFileInfo>
#include <algorithm>

#include "image/commands.h"
#include "image/field_captions.h"
#include "image/field_codec.h"
#include "journal/link_entries.h"
#include "journal/state_changes.h"

namespace zarvo {

namespace {

// The journal's own words for the events that are not a field's change.
const char* const CONFIRMED = "подтверждено контроллером";
const char* const REFUSED = "контроллер отказал в записи, значение возвращено";
const char* const GIVEN = "команда дана";
const char* const UNDONE = "отменено (Ctrl+Z), записывается";
const char* const SAVED = "конфигурация сохранена";
const char* const LOADED = "конфигурация загружена из файла, запись в контроллер начата";
const char* const FILE_FAILED = "ошибка файла";
const char* const UPLOAD_DONE = "загрузка конфигурации в контроллер завершена";
const char* const UPLOAD_REFUSED = "отказано в записи регистров: %1";
const char* const FOUND = "найдено модулей: %1";
const char* const REGISTER = "регистр %1";
const char* const UPLOAD_INTERRUPTED =
    "загрузка конфигурации в контроллер прервана, записано регистров: %1";
const char* const LINE_CHANGED = "выбраны другой порт, скорость или адрес контроллера";
const char* const SETTINGS_CHANGED = "настройки контроллера изменились, пока не было связи";
const char* const COMMAND_DROPPED = "команда не отправлена: нет связи с контроллером";
const char* const EDIT_DROPPED = "изменение не записано и отменено";

// The literals hold Cyrillic in UTF-8, so they have to be decoded as such before they are joined
// or filled in with arg().
QString words(const char* text) {
    return QString::fromUtf8(text);
}

// The field table's rows by register, found once.
const std::multimap<int, const FieldDesc*>& fieldsByRegister() {
    // A multimap, because several fields can share one register. It keeps pointers into
    // fieldTable(), so the rows of that table must stay where they are for the rest of the run.
    static const std::multimap<int, const FieldDesc*> rows = [] {
        std::multimap<int, const FieldDesc*> found;
        for (const FieldDesc& f : fieldTable()) found.emplace(f.reg, &f);
        return found;
    }();
    return rows;
}

// A register of the image: the only registers the journal looks up.
bool inImage(int reg) {
    // IMAGE_SIZE counts bytes and a register takes two, hence the half. The test also turns away
    // the -1 that sentWrite() leaves for a request that is not a write.
    return reg >= 0 && reg < IMAGE_SIZE / 2;
}

// The register and the value of a write request the exchange sent; the journal never takes a
// register from a reply. Empty when the request is not a write.
struct SentWrite {
    int reg = -1;
    std::uint16_t value = 0;
};
SentWrite sentWrite(const QByteArray& request) {
    // The size is compared first, so that byte 1, the function code, is not read from a shorter
    // request and the copy below fills the frame exactly.
    if (request.size() != static_cast<int>(Request{}.size()) ||
        static_cast<std::uint8_t>(request[1]) != WRITE_SINGLE_REGISTER)
        return {};
    Request frame{};
    std::copy(request.begin(), request.end(), frame.begin());
    return {requestRegister(frame), static_cast<std::uint16_t>(requestWord(frame))};
}

QString causeWords(ExchangeEvent::Cause cause) {
    switch (cause) {
        case ExchangeEvent::Cause::LineChanged:
            return words(LINE_CHANGED);
        case ExchangeEvent::Cause::SettingsChanged:
            return words(SETTINGS_CHANGED);
        case ExchangeEvent::Cause::None:
            break;
    }
    return {};
}

}  // namespace

// The exchange and the journal are held by reference and not owned, so both must outlive the use
// of this object. Giving `this` as the context of each connection ends it when the observer is
// destroyed.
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

// Stamps the entry with the observer's clock at the moment of the call. Entries of the link and of
// state changes are built elsewhere and go to the journal directly.
void JournalObserver::add(JournalKind kind, int module, const QString& field,
                          const QString& oldValue, const QString& newValue, const QString& note) {
    journal_.add(makeEntry(clock_(), kind, module, field, oldValue, newValue, note));
}

// The order of the steps is the order in the journal: a link loss still waiting, then what changed
// since the last known image, then the link coming up, then, on the first read only, the identity
// of the controller.
void JournalObserver::onReadAccepted(const Image& device) {
    // No exchange record came to give the reason, so the loss is logged without one, ahead of the
    // entry that says the link is up again.
    if (downPending_) linkDown(QString());
    const int length = mapSizeFor(device).IMG_LEN;
    const bool first = knownLength_ == 0;
    // Of the two maps, the bytes both polled. The clock is read only for a change: the local
    // time costs a look at the time zone, at every poll of a steady controller otherwise.
    const int compared = std::min(knownLength_, length);
    // With 100 bytes known and 120 polled now, only the first 100 are compared: the other 20 were
    // not polled before, and their initial contents would pass for changes.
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
    // Replaced only after the comparison above, which needs the old image. The length goes with
    // it, as it tells how much of the image the next read may be compared with.
    known_ = device;
    knownLength_ = length;
}

// Only notes the loss, because its reason is not known yet. The entry is written by whichever
// comes first: onExchanged() with the verdict, a port failure with its own note, or the next
// accepted read with no reason. Clearing up_ keeps a repeated signal from noting the same loss
// twice.
void JournalObserver::onIndicationCleared() {
    if (up_ && !exchange_.linkUp()) {
        up_ = false;
        downPending_ = true;
    }
}

// The flag is cleared here, so each noted loss gives one entry whichever path reports it.
void JournalObserver::linkDown(const QString& reason) {
    downPending_ = false;
    journal_.add(linkDownEntry(clock_(), reason));
}

void JournalObserver::onExchanged(const ExchangeRecord& record) {
    // Done before the request is looked at, so the loss is logged even when the exchange was not a
    // write. The callback may be unset, and calling an empty std::function throws.
    if (downPending_) linkDown(verdictWords_ ? verdictWords_(record.verdict) : QString());
    const SentWrite sent = sentWrite(record.request);
    if (!inImage(sent.reg)) return;
    switch (record.verdict.kind) {
        case VerdictKind::WriteConfirmed:
            writeConfirmed(sent.reg, sent.value);
            break;
        case VerdictKind::Exception:
            // No entry yet: the value is kept for the WriteRefused event, from which
            // writeRefused() gets only the register.
            refusedValue_ = sent.value;
            break;
        default:
            break;
    }
}

// The old values come from known_, the new ones from the exchange's device image, so that image
// must already hold the write when the signal arrives. `echoed` is the value sentWrite() took from
// the request.
void JournalObserver::writeConfirmed(int reg, int echoed) {
    // `reg` is the register of the request the exchange sent, within the image.
    const Image& device = exchange_.deviceImage();
    if (isCommandRegister(reg)) {
        // The echo carries the command; the service command leaves 0 behind in DEV_IMG.
        commandConfirmed(reg, static_cast<std::uint8_t>(echoed & 0xFF));
    } else {
        bool any = false;
        const auto range = fieldsByRegister().equal_range(reg);
        for (auto it = range.first; it != range.second; ++it) {
            const FieldDesc& f = *it->second;
            // All fields of the register are tried, but only those whose words differ are logged,
            // so writing one of several packed fields does not report its neighbours.
            const QString before = valueWords(f, known_);
            const QString after = valueWords(f, device);
            if (before == after) continue;
            any = true;
            add(JournalKind::Write, f.module, wordsOf(f).caption, before, after);
        }
        // The register changed in a way no field shows in words, so the raw numbers are logged. A
        // write that changed nothing leaves no entry.
        if (!any && registerValue(known_, reg) != registerValue(device, reg)) {
            add(JournalKind::Write, NO_MODULE, words(REGISTER).arg(reg),
                QString::number(registerValue(known_, reg)),
                QString::number(registerValue(device, reg)));
        }
    }
    // Only the two bytes of this register are taken over. Copying the whole device image would
    // swallow differences elsewhere that onReadAccepted() has yet to report.
    known_[highByteOf(reg)] = device[highByteOf(reg)];
    known_[lowByteOf(reg)] = device[lowByteOf(reg)];
}

// The name is kept twice: by register and value for commandConfirmed(), and by register alone for
// a dropped command, whose event is looked up by register only.
void JournalObserver::commandGiven(int reg, std::uint8_t value) {
    const Command* command = commandOf(reg, value);
    const QString name = command ? QString::fromUtf8(command->hint) : words(REGISTER).arg(reg);
    commandWords_[{reg, value}] = name;
    lastGiven_[reg] = name;
    add(JournalKind::Command, COMMON_FIELD, name, QString(), QString(), words(GIVEN));
}

// The name stays in the map after use, since the same command may be given again. A command that
// was not announced through commandGiven() is named by its register.
void JournalObserver::commandConfirmed(int reg, std::uint8_t value) {
    const auto given = commandWords_.find({reg, value});
    const QString name = given != commandWords_.end() ? given->second : words(REGISTER).arg(reg);
    add(JournalKind::Command, COMMON_FIELD, name, QString(), QString::number(value),
        words(CONFIRMED));
}

void JournalObserver::moduleSearchGiven() {
    searchGiven_ = true;
    const QString name = QString::fromUtf8(MODULE_SEARCH.hint);
    // Register -1 lies outside the image, so a confirmed write, which onExchanged() checks with
    // inImage(), cannot pick up this name.
    commandWords_[{-1, 0}] = name;
    add(JournalKind::Command, COMMON_FIELD, name, QString(), QString(), words(GIVEN));
}

void JournalObserver::onModulesFound(int count) {
    // A count that nobody asked for makes no entry, and one request takes one answer: the flag
    // falls with the first count.
    if (!searchGiven_) return;
    searchGiven_ = false;
    add(JournalKind::Command, COMMON_FIELD, commandWords_[{-1, 0}], QString(),
        QString::number(count), words(FOUND).arg(count));
}

void JournalObserver::writeRefused(int reg) {
    if (!inImage(reg)) return;
    // The refused value is put into a copy, so known_ still holds what the controller has, and
    // each field can show both the value kept and the value it was refused.
    Image attempted = known_;
    if (refusedValue_ >= 0)
        setRegisterValue(attempted, reg, static_cast<std::uint16_t>(refusedValue_));
    bool any = false;
    const auto range = fieldsByRegister().equal_range(reg);
    for (auto it = range.first; it != range.second; ++it) {
        const FieldDesc& f = *it->second;
        const QString before = valueWords(f, known_);
        const QString after = valueWords(f, attempted);
        // An unchanged field is skipped only once something has been logged, so a refusal leaves
        // an entry even when the value asked for equals the known one or was not recorded.
        if (before == after && any) continue;
        any = true;
        add(JournalKind::Write, f.module, wordsOf(f).caption, before, after, words(REFUSED));
    }
    if (!any)
        add(JournalKind::Write, NO_MODULE, words(REGISTER).arg(reg), QString(), QString(),
            words(REFUSED));
    // Forgotten once used, so that a later refusal does not show this value as its own.
    refusedValue_ = -1;
}

void JournalObserver::editsDropped(const std::vector<int>& registers, const QString& cause) {
    for (int reg : registers) {
        if (!inImage(reg)) continue;
        bool any = false;
        const auto range = fieldsByRegister().equal_range(reg);
        for (auto it = range.first; it != range.second; ++it) {
            const FieldDesc& f = *it->second;
            // Rows that are not collected() are passed over. A register left with none is logged
            // by its number below.
            if (!f.collected()) continue;
            any = true;
            // Only register numbers arrive here, not the values that were given up, so both values
            // stay empty.
            add(JournalKind::Write, f.module, wordsOf(f).caption, QString(), QString(),
                words(EDIT_DROPPED) + QStringLiteral("; ") + cause);
        }
        if (!any)
            add(JournalKind::Write, NO_MODULE, words(REGISTER).arg(reg), QString(), QString(),
                words(EDIT_DROPPED) + QStringLiteral("; ") + cause);
    }
}

void JournalObserver::onEvent(const ExchangeEvent& event) {
    switch (event.kind) {
        case ExchangeEvent::Kind::PortFailed: {
            const QString note = portFailedNote(event.port, event.reason);
            // A loss already noted, or a link still up, gets its one link-down entry with the
            // port's reason. Otherwise there was no link to lose, and the failure is logged
            // through the other form of linkDownEntry(), leaving the flags as they are.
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
        case ExchangeEvent::Kind::UploadInterrupted:
            add(JournalKind::File, NO_MODULE, QString(), QString(), QString(),
                words(UPLOAD_INTERRUPTED).arg(event.written) + QStringLiteral("; ") +
                    causeWords(event.cause));
            break;
        case ExchangeEvent::Kind::CommandDropped: {
            // The press dropped is the last one given for its register.
            const auto given = lastGiven_.find(event.reg);
            const QString name =
                given != lastGiven_.end() ? given->second : words(REGISTER).arg(event.reg);
            add(JournalKind::Command, COMMON_FIELD, name, QString(), QString(),
                words(COMMAND_DROPPED));
            break;
        }
        case ExchangeEvent::Kind::EditsDropped:
            // For this kind of event, `refused` carries the registers of the edits dropped.
            editsDropped(event.refused, causeWords(event.cause));
            break;
        case ExchangeEvent::Kind::UploadDone: {
            QStringList regs;
            // Refused registers are listed in the same entry: 12 and 40 end the note with "12,
            // 40".
            for (int reg : event.refused) regs << QString::number(reg);
            add(JournalKind::File, NO_MODULE, QString(), QString(), QString(),
                regs.isEmpty() ? words(UPLOAD_DONE)
                               : words(UPLOAD_DONE) + QStringLiteral("; ") +
                                     words(UPLOAD_REFUSED).arg(regs.join(QStringLiteral(", "))));
            break;
        }
    }
}

// Logged when the undo is given, before any confirmation. known_ is left alone, so the write is
// still compared with the controller's old value when writeConfirmed() runs.
void JournalObserver::undoGiven(int reg, std::uint16_t bits, const Image& from, const Image& to) {
    bool any = false;
    const auto range = fieldsByRegister().equal_range(reg);
    for (auto it = range.first; it != range.second; ++it) {
        const FieldDesc& f = *it->second;
        const QString before = valueWords(f, from);
        const QString after = valueWords(f, to);
        if (before == after) continue;
        any = true;
        add(JournalKind::Write, f.module, wordsOf(f).caption, before, after, words(UNDONE));
    }
    // No field reads differently, so the raw register is shown, cut down to the bits undone: with
    // bits 0x0100, going from 0x0105 to 0x0005 reads as 256 → 0.
    if (!any)
        add(JournalKind::Write, NO_MODULE, words(REGISTER).arg(reg),
            QString::number(registerValue(from, reg) & bits),
            QString::number(registerValue(to, reg) & bits), words(UNDONE));
}

// The file's name without its folder takes the place of the field, so the sentence reads as the
// name, a dash and the note.
void JournalObserver::fileSaved(const QString& path) {
    add(JournalKind::File, NO_MODULE, QFileInfo(path).fileName(), QString(), QString(),
        words(SAVED));
}

// Marks only the start of the upload. Its end is logged from the UploadDone or UploadInterrupted
// event.
void JournalObserver::fileLoaded(const QString& path) {
    add(JournalKind::File, NO_MODULE, QFileInfo(path).fileName(), QString(), QString(),
        words(LOADED));
}

void JournalObserver::fileFailed(const QString& path, const QString& reason) {
    // An empty reason leaves out the colon too, so the note does not end in a bare separator.
    add(JournalKind::File, NO_MODULE, QFileInfo(path).fileName(), QString(), QString(),
        words(FILE_FAILED) + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
}

}  // namespace zarvo
