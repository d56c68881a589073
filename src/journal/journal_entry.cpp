// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/journal_entry.h"

#include <iterator>

#include "image/field_captions.h"

namespace zarvo {

namespace {

// By JournalKind.
const char* const KIND_WORDS[] = {"состояние", "запись", "команда", "связь", "файл"};
// KIND_WORDS takes its size from its initializers, so a kind added before Count without its word
// stops the build here instead of letting kindWord read past the end.
static_assert(std::size(KIND_WORDS) == JOURNAL_KIND_COUNT, "a word for every journal kind");
const char* const TIME_FORMAT = "yyyy-MM-dd HH:mm:ss.zzz";

}  // namespace

// `kind` must be a real kind: Count is one past the last word, and the index is not checked.
QString kindWord(JournalKind kind) {
    return QString::fromUtf8(KIND_WORDS[static_cast<int>(kind)]);
}

// The match is exact, case included. When it fails, `kind` keeps whatever the caller had in it.
bool kindOfWord(const QString& word, JournalKind& kind) {
    for (int i = 0; i < JOURNAL_KIND_COUNT; ++i) {
        if (word != QString::fromUtf8(KIND_WORDS[i])) continue;
        kind = static_cast<JournalKind>(i);
        return true;
    }
    return false;
}

QString moduleWord(int module) {
    return module == NO_MODULE ? QString() : moduleName(module);
}

// An unknown word gives NO_MODULE just as an empty one does, so the result alone does not tell the
// two apart.
int moduleOfWord(const QString& word) {
    if (word.isEmpty()) return NO_MODULE;
    if (word == moduleName(COMMON_FIELD)) return COMMON_FIELD;
    for (int k = 0; k < MODULE_COUNT; ++k) {
        if (word == moduleName(k)) return k;
    }
    return NO_MODULE;
}

QString entryTimeText(const QDateTime& time) {
    // Written by hand: the toolkit's formatter parses the format and goes through the locale
    // for each call, and the journal writes a time per entry and the window one per row shown.
    const QDate date = time.date();
    const QTime clock = time.time();
    // The template below has room for exactly four digits of year, and an invalid time has no
    // digits to write, so both go to the toolkit.
    if (!time.isValid() || date.year() < 1000 || date.year() > 9999)
        return time.toString(QString::fromLatin1(TIME_FORMAT));
    char text[] = "0000-00-00 00:00:00.000";
    // Fills the digits from the right, so short values keep their leading zeros: put(20, 3, 7)
    // writes '7' at 22, then '0' at 21 and 20, giving "007".
    const auto put = [&text](int at, int digits, int value) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = static_cast<char>('0' + value % 10);
    };
    put(0, 4, date.year());
    put(5, 2, date.month());
    put(8, 2, date.day());
    put(11, 2, clock.hour());
    put(14, 2, clock.minute());
    put(17, 2, clock.second());
    put(20, 3, clock.msec());
    // The size of the array counts the closing zero byte, which must not become part of the
    // string.
    return QString::fromLatin1(text, sizeof text - 1);
}

QDateTime entryTimeOf(const QString& text) {
    return QDateTime::fromString(text, QString::fromLatin1(TIME_FORMAT));
}

QString entrySentence(int module, const QString& field, const QString& oldValue,
                      const QString& newValue, const QString& note) {
    QStringList where;
    if (module != NO_MODULE) where << moduleWord(module);
    if (!field.isEmpty()) where << field;
    QString text = where.join(QStringLiteral(" · "));
    QString change;
    // The arrow needs both values. With one of them empty the other stands alone, as in a
    // confirmed command, which has only a new value.
    if (!oldValue.isEmpty() && !newValue.isEmpty())
        change = oldValue + QStringLiteral(" → ") + newValue;
    else
        change = oldValue.isEmpty() ? newValue : oldValue;
    // A separator is written only when something stands before it, so an entry with nothing but a
    // note starts with the note itself.
    if (!change.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral(": ")) + change;
    if (!note.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral(" — ")) + note;
    return text;
}

JournalEntry makeEntry(const QDateTime& time, JournalKind kind, int module, const QString& field,
                       const QString& oldValue, const QString& newValue, const QString& note) {
    JournalEntry e;
    e.time = time;
    e.kind = kind;
    e.module = module;
    e.field = field;
    e.oldValue = oldValue;
    e.newValue = newValue;
    // The entry has no member for the note, so it survives only inside this sentence.
    e.text = entrySentence(module, field, oldValue, newValue, note);
    return e;
}

}  // namespace zarvo
