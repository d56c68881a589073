// SPDX-License-Identifier: GPL-3.0-or-later
// The HTML form of a document, for a browser's print: a table's head repeats on each printed
// page (thead), a heading is not left at a page's foot, the signatures are not cut.
#include "dat/document.h"

namespace zarvo::dat {

namespace {

// Turns a Document into one HTML page that carries its own stylesheet and needs no other file.
// documentHtml walks the blocks in order and hands tables to tableHtml, which builds each row
// through cells. Block texts, cells and the page title pass through esc on the way out. The class
// names "keep" and "break" written further down must match the selectors in this stylesheet.
const char* const STYLE =
    "@page { size: A4; margin: 15mm 15mm 15mm 20mm; }\n"
    "body { font-family: 'Liberation Sans', Arial, sans-serif; font-size: 9pt; margin: 0; }\n"
    "h1 { font-size: 14pt; margin: 0 0 6pt 0; }\n"
    "h2 { font-size: 11pt; margin: 12pt 0 3pt 0; page-break-after: avoid; }\n"
    "h3 { font-size: 10pt; margin: 8pt 0 3pt 0; page-break-after: avoid; }\n"
    "table { width: 100%; border-collapse: collapse; margin-bottom: 4pt; }\n"
    "thead { display: table-header-group; }\n"
    "td, th { border: 1px solid #808080; padding: 2px 4px; vertical-align: top; "
    "text-align: left; overflow-wrap: anywhere; }\n"
    "th { background-color: #e8e8e8; }\n"
    "tr { page-break-inside: avoid; }\n"
    "table.keep { page-break-inside: avoid; }\n"
    "table.keep td { border: none; padding-top: 14pt; }\n"
    "div.break { page-break-after: always; }\n";

// Document escapes control characters only, so markup characters are replaced here: "a<b" becomes
// "a&lt;b".
QString esc(const QString& text) {
    return text.toHtmlEscaped();
}

// A column past the end of widths gets no width attribute. With tag "td", width 40 and text "a",
// the result is <td width="40%">a</td>. The three values go into one arg call, so a "%1" inside a
// cell's text stays as it is.
QString cells(const QStringList& row, const char* tag, const std::vector<int>& widths) {
    QString out = QStringLiteral("<tr>");
    for (int i = 0; i < row.size(); ++i) {
        const QString width =
            i < static_cast<int>(widths.size())
                ? QStringLiteral(" width=\"%1%\"").arg(widths[static_cast<std::size_t>(i)])
                : QString();
        out += QStringLiteral("<%1%2>%3</%1>").arg(QLatin1String(tag), width, esc(row[i]));
    }
    return out + QStringLiteral("</tr>\n");
}

QString tableHtml(const DocTable& t, bool keep) {
    QString out = keep ? QStringLiteral("<table class=\"keep\">\n") : QStringLiteral("<table>\n");
    if (!t.header.isEmpty())
        out += QStringLiteral("<thead>") + cells(t.header, "th", t.widths) +
               QStringLiteral("</thead>\n");
    out += QStringLiteral("<tbody>\n");
    // With a header, its cells alone set the column widths; without one, every body row carries
    // them.
    for (const QStringList& row : t.rows)
        out += cells(row, "td", t.header.isEmpty() ? t.widths : std::vector<int>{});
    return out + QStringLiteral("</tbody></table>\n");
}

}  // namespace

// The result declares UTF-8, so it must be saved in that encoding. The footer is not written, as
// it belongs to the PDF's pages.
QString documentHtml(const Document& doc) {
    QString out = QStringLiteral(
                      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>"
                      "<style>\n%2</style></head><body>\n")
                      .arg(esc(doc.title), QString::fromLatin1(STYLE));
    for (const DocBlock& b : doc.blocks) {
        // There is no default case: a new block kind needs its own case, or it would vanish from
        // the page.
        switch (b.kind) {
            case DocBlock::Kind::Title:
                out += QStringLiteral("<h1>%1</h1>\n").arg(esc(b.text));
                break;
            case DocBlock::Kind::Heading:
                out += QStringLiteral("<h2>%1</h2>\n").arg(esc(b.text));
                break;
            case DocBlock::Kind::Subheading:
                out += QStringLiteral("<h3>%1</h3>\n").arg(esc(b.text));
                break;
            case DocBlock::Kind::Paragraph:
                out += QStringLiteral("<p>%1</p>\n").arg(esc(b.text));
                break;
            case DocBlock::Kind::Table:
                out += tableHtml(b.table, b.keepTogether);
                break;
            case DocBlock::Kind::PageBreak:
                // An empty element whose style ends the printed page after it.
                out += QStringLiteral("<div class=\"break\"></div>\n");
                break;
        }
    }
    return out + QStringLiteral("</body></html>\n");
}

}  // namespace zarvo::dat
