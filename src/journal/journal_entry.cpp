// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/journal_entry.h"

#include <iterator>

#include "image/field_captions.h"

namespace zarvo {

namespace {

// By JournalKind.
const char* const KIND_WORDS[] = {"состояние", "запись", "команда", "связь", "файл"};
static_assert(std::size(KIND_WORDS) == JOURNAL_KIND_COUNT, "a word for every journal kind");
const char* const TIME_FORMAT = "yyyy-MM-dd HH:mm:ss.zzz";

}  // namespace

QString kindWord(JournalKind kind) {
    return QString::fromUtf8(KIND_WORDS[static_cast<int>(kind)]);
}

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

int moduleOfWord(const QString& word) {
    if (word.isEmpty()) return NO_MODULE;
    if (word == moduleName(COMMON_FIELD)) return COMMON_FIELD;
    for (int k = 0; k < MODULE_COUNT; ++k) {
        if (word == moduleName(k)) return k;
    }
    return NO_MODULE;
}

QString entryTimeText(const QDateTime& time) {
    return time.toString(QString::fromLatin1(TIME_FORMAT));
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
    if (!oldValue.isEmpty() && !newValue.isEmpty())
        change = oldValue + QStringLiteral(" → ") + newValue;
    else
        change = oldValue.isEmpty() ? newValue : oldValue;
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
    e.text = entrySentence(module, field, oldValue, newValue, note);
    return e;
}

}  // namespace zarvo
