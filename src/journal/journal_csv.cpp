// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/journal_csv.h"

namespace zarvo {

namespace {

const char* const COLUMNS[] = {"время", "модуль", "поле", "было", "стало", "вид", "текст"};
constexpr int COLUMN_COUNT = 7;

QString quoted(const QString& field) {
    const bool needsQuotes = field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) ||
                             field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'));
    if (!needsQuotes) return field;
    QString inner = field;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

}  // namespace

QStringList journalColumns() {
    QStringList columns;
    for (const char* c : COLUMNS) columns << QString::fromUtf8(c);
    return columns;
}

QString csvLine(const QStringList& fields) {
    QStringList out;
    for (const QString& f : fields) out << quoted(f);
    return out.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

QString csvLine(const JournalEntry& e) {
    return csvLine({entryTimeText(e.time), moduleWord(e.module), e.field, e.oldValue, e.newValue,
                    kindWord(e.kind), e.text});
}

std::vector<QStringList> parseCsv(const QString& text) {
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool inQuotes = false;
    bool any = false;  // the record under way has begun
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c != QLatin1Char('"')) {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else {
                inQuotes = false;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            inQuotes = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            record << field;
            field.clear();
            any = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            record << field;
            records.push_back(record);
            record.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any || !field.isEmpty()) {
        record << field;
        records.push_back(record);
    }
    return records;
}

JournalRead parseJournal(const QString& text) {
    JournalRead read;
    const std::vector<QStringList> records = parseCsv(text);
    if (records.empty() || records[0] != journalColumns()) {
        read.error = QStringLiteral("первая строка не заголовок журнала (%1)")
                         .arg(journalColumns().join(QLatin1Char(',')));
        return read;
    }
    for (std::size_t i = 1; i < records.size(); ++i) {
        const QStringList& r = records[i];
        JournalEntry e;
        if (r.size() != COLUMN_COUNT || !kindOfWord(r[5], e.kind)) {
            // A line cut by a crash of the writer is the last and has no line end: left out.
            const bool cutLast = i + 1 == records.size() && !text.endsWith(QLatin1Char('\n'));
            if (cutLast) break;
            read.error = QStringLiteral("строка %1: не запись журнала").arg(i + 1);
            return read;
        }
        e.time = entryTimeOf(r[0]);
        e.module = moduleOfWord(r[1]);
        e.field = r[2];
        e.oldValue = r[3];
        e.newValue = r[4];
        e.text = r[6];
        read.entries.push_back(e);
    }
    return read;
}

}  // namespace zarvo
