// SPDX-License-Identifier: GPL-3.0-or-later
// The plain-text form of a document: headings underlined, tables as cells between bars.
#include "dat/document.h"

namespace zarvo::dat {

namespace {

// Turns a document into plain text by walking its blocks in order and appending each to one
// string. Table blocks go through a helper that builds each line from the same row format, so the
// header, its rule and the data share one indent. Cells are not padded, and column widths are not
// used here.
QString rowText(const QStringList& cells) {
    return QStringLiteral("  ") + cells.join(QStringLiteral(" | ")) + QLatin1Char('\n');
}

void appendTable(QString& out, const DocTable& t) {
    if (!t.header.isEmpty()) {
        const QString head = rowText(t.header);
        out += head;
        // The row carries two leading spaces and a newline, so taking off 3 makes the rule as long
        // as the header's text: cells A and B give "  A | B" plus newline, 8 characters, and 5
        // dashes.
        out +=
            QStringLiteral("  ") + QString(head.size() - 3, QLatin1Char('-')) + QLatin1Char('\n');
    }
    for (const QStringList& row : t.rows) out += rowText(row);
}

}  // namespace

QString documentText(const Document& doc) {
    QString out;
    for (const DocBlock& b : doc.blocks) {
        switch (b.kind) {
            case DocBlock::Kind::Title:
                out += b.text.toUpper() + QStringLiteral("\n\n");
                break;
            case DocBlock::Kind::Heading:
                out += QStringLiteral("\n== %1 ==\n").arg(b.text);
                break;
            case DocBlock::Kind::Subheading:
                out += QStringLiteral("\n%1\n").arg(b.text);
                break;
            case DocBlock::Kind::Paragraph:
                out += b.text + QLatin1Char('\n');
                break;
            case DocBlock::Kind::Table:
                appendTable(out, b.table);
                break;
            case DocBlock::Kind::PageBreak:
                out += QLatin1Char('\n');
                break;
        }
    }
    return out;
}

}  // namespace zarvo::dat
