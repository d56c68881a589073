// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/link_entries.h"

namespace zarvo {

namespace {

// Words the journal entries for the controller link coming up or going down, and the note that
// gives a failed port as the reason.
const char* const LINK_WORDS = "связь с контроллером";
const char* const LINK_UP = "есть";
const char* const LINK_DOWN = "нет";
const char* const PORT_FAILED = "ошибка порта";

QString words(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

JournalEntry linkUpEntry(const QDateTime& when) {
    return makeEntry(when, JournalKind::Link, NO_MODULE, words(LINK_WORDS), words(LINK_DOWN),
                     words(LINK_UP));
}

JournalEntry linkDownEntry(const QDateTime& when, const QString& reason, bool wasUp) {
    return makeEntry(when, JournalKind::Link, NO_MODULE, words(LINK_WORDS),
                     wasUp ? words(LINK_UP) : QString(), words(LINK_DOWN), reason);
}

QString portFailedNote(const QString& port, const QString& reason) {
    QString where = port;
    // The colon stands only between two known parts: port "COM3" and reason "x" give "COM3: x",
    // either one alone stands by itself, and with neither the note is the bare words.
    if (!reason.isEmpty()) where += (where.isEmpty() ? QString() : QStringLiteral(": ")) + reason;
    return words(PORT_FAILED) + (where.isEmpty() ? QString() : QStringLiteral(" ") + where);
}

}  // namespace zarvo
