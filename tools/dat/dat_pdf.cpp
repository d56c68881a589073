// SPDX-License-Identifier: GPL-3.0-or-later
#include "dat/dat_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <cmath>
#include <memory>

#include "config/system_error.h"

namespace zarvo::dat {

// Prints HTML to a PDF that replaces the target file only on success. writePdf loads the HTML into
// a QTextDocument, lets keepTogether try the layout on a copy, and then prints. keepTogether asks
// anchoredBlock where the closing part begins and cutByPageBreak whether a page break would split
// it. The trial depends on the writer's resolution and page layout, so both are set before it.
const char* const KEEP_TOGETHER_ANCHOR = "keep-together";

namespace {

// The first block that holds the anchor; invalid when none does.
QTextBlock anchoredBlock(const QTextDocument& document) {
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorNames().contains(
                    QString::fromLatin1(KEEP_TOGETHER_ANCHOR)))
                return b;
        }
    }
    return {};
}

// Lays the document out as QTextDocument::print() does for a document without a page size
// (a copy on the printer's device, its pages the printer's, 2 cm margins), and tells whether
// the part from `block` to the end falls on two pages.
bool cutByPageBreak(const QTextDocument& document, int blockNumber, QPagedPaintDevice& printer) {
    // Margins and page size go on a clone, since a page size set on the real document would change
    // how print() lays it out.
    std::unique_ptr<QTextDocument> copy(document.clone());
    QAbstractTextDocumentLayout* layout = copy->documentLayout();
    layout->setPaintDevice(&printer);
    // 2 cm at 96 dots to the inch is 75.59, cut to 75.
    const int horizontal = int((2 / 2.54) * 96);
    const int vertical = int((2 / 2.54) * 96);
    QTextFrameFormat frame = copy->rootFrame()->frameFormat();
    frame.setLeftMargin(horizontal);
    frame.setRightMargin(horizontal);
    frame.setTopMargin(vertical);
    frame.setBottomMargin(vertical);
    copy->rootFrame()->setFrameFormat(frame);
    copy->setPageSize(QSizeF(printer.width(), printer.height()));
    const qreal page = copy->pageSize().height();
    const QRectF first = layout->blockBoundingRect(copy->findBlockByNumber(blockNumber));
    const QRectF last = layout->blockBoundingRect(copy->lastBlock());
    // Positions run on through the pages, so dividing by the page height gives the page index.
    // With pages of 1000, a part from 900 to 1000 stays on page 0 thanks to the -1, while one from
    // 900 to 1100 touches pages 0 and 1.
    return std::floor(first.top() / page) != std::floor((last.bottom() - 1) / page);
}

void keepTogether(QTextDocument& document, QPagedPaintDevice& printer) {
    const QTextBlock block = anchoredBlock(document);
    if (!block.isValid() || !cutByPageBreak(document, block.blockNumber(), printer)) return;
    QTextBlockFormat format;
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    // Merging changes only the page break policy and keeps the heading's other block settings. A
    // part longer than a page starts on a new one and still runs on.
    QTextCursor(block).mergeBlockFormat(format);
}

}  // namespace

QString writePdf(const QString& html, const QString& title, const QString& path) {
    // Data goes to a temporary file until commit(); leaving earlier discards it and keeps an
    // existing file at `path`.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return systemErrorText(file);
    {
        // The inner scope ends the writer before commit(), while the file it writes to is still
        // open.
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("zarvo-dat"));
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(20, 15, 15, 15), QPageLayout::Millimeter));
        QTextDocument document;
        document.setHtml(html);
        keepTogether(document, writer);
        document.print(&writer);
    }
    // Write errors met during printing also surface here, as commit() then fails.
    if (!file.commit()) return systemErrorText(file);
    return {};
}

}  // namespace zarvo::dat
