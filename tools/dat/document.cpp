// SPDX-License-Identifier: GPL-3.0-or-later
#include "dat/document.h"

#include <algorithm>

#include "dat/dat_file.h"

namespace zarvo::dat {

namespace {

// The text as it may stand in a document; most texts hold nothing to escape and are kept.
// A surrogate may be a byte of a file name that is not text, which shownText shows as \xFF.
QString shown(const QString& text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c.unicode() >= 0xA0 && !c.isSurrogate()) ||
               (c.unicode() >= 0x20 && c.unicode() < 0x7F);
    });
    return plain ? text : shownText(text);
}

DocBlock textBlock(DocBlock::Kind kind, const QString& text) {
    DocBlock b;
    b.kind = kind;
    b.text = shown(text);
    return b;
}

}  // namespace

QString pageWords(int page, int pages) {
    return QStringLiteral("стр. %1 из %2").arg(page).arg(pages);
}

void Document::title1(const QString& text) {
    blocks.push_back(textBlock(DocBlock::Kind::Title, text));
}

void Document::heading(const QString& text) {
    blocks.push_back(textBlock(DocBlock::Kind::Heading, text));
}

void Document::subheading(const QString& text) {
    blocks.push_back(textBlock(DocBlock::Kind::Subheading, text));
}

void Document::paragraph(const QString& text) {
    blocks.push_back(textBlock(DocBlock::Kind::Paragraph, text));
}

void Document::table(DocTable table, bool keepTogether) {
    for (QString& cell : table.header) cell = shown(cell);
    for (QStringList& row : table.rows) {
        for (QString& cell : row) cell = shown(cell);
    }
    DocBlock b;
    b.kind = DocBlock::Kind::Table;
    b.table = std::move(table);
    b.keepTogether = keepTogether;
    blocks.push_back(std::move(b));
}

}  // namespace zarvo::dat
