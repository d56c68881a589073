// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/journal_csv.h"

#include <QRegularExpression>

namespace zarvo {

namespace {

// The order is shared with csvLine() for an entry and with the fixed indexes in parseJournal(); a
// column added or moved has to change in all three, along with COLUMN_COUNT.
const char* const COLUMNS[] = {"время", "модуль", "поле", "было", "стало", "вид", "текст"};
constexpr int COLUMN_COUNT = 7;

// Quotes depend on the separator in use: a;b stays bare between commas but is quoted between
// semicolons.
QString quoted(const QString& field, QChar separator) {
    const bool needsQuotes = field.contains(separator) || field.contains(QLatin1Char('"')) ||
                             field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'));
    if (!needsQuotes) return field;
    QString inner = field;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// What a spreadsheet takes for the start of a formula.
bool startsFormula(QChar c) {
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') ||
           c == QLatin1Char('@') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// A signed decimal number ("-5", "+3.5", "-0,25"): a spreadsheet reads it as a number.
bool isPlainNumber(const QString& field) {
    // The whole field has to be one number, so "-5" matches while "-5+2" does not and gets the
    // apostrophe.
    static const QRegularExpression number(QStringLiteral("^[+-]\\d+([.,]\\d+)?$"));
    return number.match(field).hasMatch();
}

const QChar APOSTROPHE = QLatin1Char('\'');

}  // namespace

// "=1+1" becomes "'=1+1" and "'x" becomes "''x"; cellText() takes one apostrophe off each and
// restores the text.
QString inertCell(const QString& field) {
    if (field.isEmpty()) return field;
    const QChar first = field.front();
    if (first == APOSTROPHE || (startsFormula(first) && !isPlainNumber(field)))
        return APOSTROPHE + field;
    return field;
}

QString cellText(const QString& cell) {
    return cell.startsWith(APOSTROPHE) ? cell.mid(1) : cell;
}

QStringList journalColumns() {
    QStringList columns;
    for (const char* c : COLUMNS) columns << QString::fromUtf8(c);
    return columns;
}

QString csvLine(const QStringList& fields) {
    return csvLine(fields, QLatin1Char(','));
}

QString csvLine(const QStringList& fields, QChar separator) {
    QStringList out;
    // The apostrophe is added before quoting so that it lands inside the quotes: =a,b is written
    // as "'=a,b". The parser strips the quotes first and then finds the apostrophe at the front of
    // the cell.
    for (const QString& f : fields) out << quoted(inertCell(f), separator);
    return out.join(separator) + QStringLiteral("\r\n");
}

QString csvLine(const JournalEntry& e) {
    return csvLine(e, QLatin1Char(','));
}

QString csvLine(const JournalEntry& e, QChar separator) {
    return csvLine({entryTimeText(e.time), moduleWord(e.module), e.field, e.oldValue, e.newValue,
                    kindWord(e.kind), e.text},
                   separator);
}

// Reads one character at a time in two states, inside and outside quotes. Inside, commas and line
// breaks are plain text. The separator is fixed to a comma, so lines written with semicolons are
// not split into their columns.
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
                // A doubled quote adds one quote to the field, and the second is skipped so that
                // it does not close the field.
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
            record << cellText(field);
            field.clear();
            any = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CRLF counts as one line end; without the skip, the LF would add a record holding one
            // empty field.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            record << cellText(field);
            records.push_back(record);
            record.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    // `any` catches a last record whose final field is empty, such as one ending in a comma or in
    // a pair of quotes. Text that ends with a line break adds nothing here.
    if (any || !field.isEmpty()) {
        record << cellText(field);
        records.push_back(record);
    }
    return records;
}

JournalRead parseJournal(const QString& text) {
    JournalRead read;
    const std::vector<QStringList> records = parseCsv(text);
    // The header must match in names, number and order. Empty text has no records and gives the
    // same error.
    if (records.empty() || records[0] != journalColumns()) {
        read.error = QStringLiteral("первая строка не заголовок журнала (%1)")
                         .arg(journalColumns().join(QLatin1Char(',')));
        return read;
    }
    for (std::size_t i = 1; i < records.size(); ++i) {
        const QStringList& r = records[i];
        JournalEntry e;
        if (r.size() == COLUMN_COUNT) e.time = entryTimeOf(r[0]);
        // The size is tested first, so r[5] is not read from a short record. kindOfWord() also
        // fills in the entry's kind here.
        if (r.size() != COLUMN_COUNT || !e.time.isValid() || !kindOfWord(r[5], e.kind)) {
            // A writer that ended in the middle of a line leaves it the last, without its end.
            const bool cutLast = i + 1 == records.size() && !text.endsWith(QLatin1Char('\n'));
            // The number counts records from 1 with the header as the first, so the first entry is
            // 2. A quoted field with line breaks does not advance it, and it can fall behind the
            // line numbers of a text editor.
            read.warnings << QStringLiteral("строка %1 журнала пропущена: %2")
                                 .arg(i + 1)
                                 .arg(cutLast ? QStringLiteral("она оборвана")
                                              : QStringLiteral("это не запись журнала"));
            continue;
        }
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
