// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "image/field_table.h"

namespace zarvo {

// What an entry of the journal records.
enum class JournalKind {
    State,    // the controller reported a lamp, the module count or the firmware changed
    Write,    // a setting written and confirmed, or refused by the controller
    Command,  // a command given by the operator, or confirmed by the controller
    Link,     // the link came up or went down, the port failed
    File,     // a configuration saved or loaded, an upload ended
    Count,    // not a kind: the number of kinds, so that a new kind counts itself
};
constexpr int JOURNAL_KIND_COUNT = static_cast<int>(JournalKind::Count);

// An entry that belongs to no module (the link, a file).
constexpr int NO_MODULE = -2;

// One entry of the journal: when, where, what changed from what to what, and the same as one
// sentence for the operator.
struct JournalEntry {
    QDateTime time;          // local time, to the millisecond
    int module = NO_MODULE;  // 0..9, COMMON_FIELD, or NO_MODULE
    QString field;           // the caption the window shows for the field; may be empty
    QString oldValue;        // in the field's own words; may be empty
    QString newValue;
    JournalKind kind = JournalKind::State;
    QString text;  // the whole entry in words, as "ГЛОР-01 · Задержка вкл. 1: 300 → 120"

    friend bool operator==(const JournalEntry& a, const JournalEntry& b) {
        return a.time == b.time && a.module == b.module && a.field == b.field &&
               a.oldValue == b.oldValue && a.newValue == b.newValue && a.kind == b.kind &&
               a.text == b.text;
    }
};

// The kind in words ("состояние", "запись", ...), and back; false for a word of no kind.
QString kindWord(JournalKind kind);
bool kindOfWord(const QString& word, JournalKind& kind);

// The module in words: "ГЛОР-01", "ГЛОР-МР №3", "Общие", empty for NO_MODULE; and back.
QString moduleWord(int module);
int moduleOfWord(const QString& word);

// "2025-03-14 09:26:53.589".
QString entryTimeText(const QDateTime& time);
QDateTime entryTimeOf(const QString& text);

// The sentence of an entry: "МОДУЛЬ · ПОЛЕ: БЫЛО → СТАЛО", the parts that are empty left out,
// and `note` after " — " when given.
QString entrySentence(int module, const QString& field, const QString& oldValue,
                      const QString& newValue, const QString& note = QString());

// An entry with its sentence, at `time`.
JournalEntry makeEntry(const QDateTime& time, JournalKind kind, int module, const QString& field,
                       const QString& oldValue, const QString& newValue,
                       const QString& note = QString());

}  // namespace zarvo
