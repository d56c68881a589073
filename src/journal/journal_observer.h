// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>
#include <map>

#include "image/register_image.h"
#include "journal/journal.h"
#include "link/exchange.h"

namespace zarvo {

// Turns what the exchange publishes into journal entries: the state changes between accepted
// read replies, each confirmed or refused write, the commands confirmed, the link coming up
// and going down, the upload's end. What the operator does that the exchange does not see
// (a command given, a file saved or loaded) is told to it by its callers. Only accepted reads
// and confirmed writes change what it knows of the controller, so a flooded or damaged line
// makes no entries but those of the link.
class JournalObserver : public QObject {
    Q_OBJECT
public:
    // The reason of a lost link, in words, from the verdict of the exchange that lost it.
    using VerdictWords = std::function<QString(const Verdict&)>;
    using Clock = std::function<QDateTime()>;

    JournalObserver(Exchange& exchange, Journal& journal, VerdictWords verdictWords,
                    QObject* parent = nullptr);

    // The entries' time; the local time by default.
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // The operator gave a command: `value` stored into the low byte of `reg`, named by the
    // hint of its button; a pair that is no command is named by its register.
    void commandGiven(int reg, std::uint8_t value);
    // The operator asked for a module search.
    void moduleSearchGiven();
    // The operator took back a change of the `bits` of `reg`: each field they hold goes from
    // its value in `from` (what the window showed) to its value in `to`.
    void undoGiven(int reg, std::uint16_t bits, const Image& from, const Image& to);
    void fileSaved(const QString& path);
    void fileLoaded(const QString& path);
    // A file could not be saved or loaded.
    void fileFailed(const QString& path, const QString& reason);

private:
    void onReadAccepted(const Image& device);
    void onExchanged(const ExchangeRecord& record);
    void onEvent(const ExchangeEvent& event);
    void onIndicationCleared();
    void onModulesFound(int count);
    void writeConfirmed(int reg, int echoed);
    void writeRefused(int reg);
    void editsDropped(const std::vector<int>& registers, const QString& cause);
    void commandConfirmed(int reg, std::uint8_t value);
    void linkDown(const QString& reason);
    void add(JournalKind kind, int module, const QString& field, const QString& oldValue,
             const QString& newValue, const QString& note = QString());

    Exchange& exchange_;
    Journal& journal_;
    VerdictWords verdictWords_;
    Clock clock_;
    Image known_{};        // the controller as the last accepted read and the writes since left it
    int knownLength_ = 0;  // bytes of known_ polled; 0 before the first accepted read
    bool up_ = false;
    bool downPending_ = false;  // the link went down; its reason comes with the next signal
    bool searchGiven_ = false;
    int refusedValue_ = -1;  // the value of the last write answered by an exception
    // The words of the commands given, by register and value, for their confirmation.
    std::map<std::pair<int, int>, QString> commandWords_;
    // The words of the last command given, by register, for a press the exchange dropped.
    std::map<int, QString> lastGiven_;
};

}  // namespace zarvo
