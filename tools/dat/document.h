// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace zarvo::dat {

// A printable document as a list of blocks, which the text, HTML and PDF writers each render:
// so the three forms of one document carry the same content.

struct DocTable {
    QStringList header;       // empty for a table without a header row (a title block)
    std::vector<int> widths;  // each column's share of the width, in percent
    std::vector<QStringList> rows;
};

struct DocBlock {
    enum class Kind {
        Title,       // the document's title, once at the top
        Heading,     // a section; stays on the page of what follows it
        Subheading,  // a part of a section (a module); stays with what follows it
        Paragraph,
        Table,      // its header repeats on each page it runs onto
        PageBreak,  // the next block starts a page
    };
    Kind kind = Kind::Paragraph;
    QString text;
    DocTable table;
    bool keepTogether = false;  // a table that is never cut by a page (the signatures)
};

struct Document {
    QString title;   // the PDF's and the HTML page's title
    QString footer;  // before "стр. N из M" at each PDF page's foot: "Протокол № 17"
    std::vector<DocBlock> blocks;

    // Every text added is shown with its control characters escaped (shownText), so that no
    // word from outside (an option, a journal's cell, a test record's comment) can break a
    // line of the output, forge one or reach a terminal as an escape sequence.
    void title1(const QString& text);
    void heading(const QString& text);
    void subheading(const QString& text);
    void paragraph(const QString& text);
    void table(DocTable table, bool keepTogether = false);
    void pageBreak() { blocks.push_back({DocBlock::Kind::PageBreak, QString(), {}, false}); }
};

// "стр. 3 из 14", the page line of the PDF.
QString pageWords(int page, int pages);

QString documentText(const Document& doc);
QString documentHtml(const Document& doc);
// Writes the A4 PDF, replacing `path` only once it is whole; needs a QGuiApplication. Returns
// the reason on failure, an empty string on success.
QString writeDocumentPdf(const Document& doc, const QString& path);

}  // namespace zarvo::dat
