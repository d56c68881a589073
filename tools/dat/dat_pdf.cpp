#include "dat/dat_pdf.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <cmath>
#include <memory>

#include "dat/dat_render.h"

namespace zarvo::dat {

namespace {

// The signature block (its heading, the table after it) starts a new page when it would
// otherwise be cut by a page break: signatures belong on one sheet. The pages are found as
// QTextDocument::print finds them for a document without a page size of its own: on a copy
// laid out for the printer, 2 cm margins, pages the printer's size.
void keepSignaturesTogether(QTextDocument& document, QPagedPaintDevice& printer) {
    QTextBlock heading;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        if (b.text() == QString::fromUtf8(SIGNATURE_HEADING)) heading = b;
    if (!heading.isValid()) return;
    std::unique_ptr<QTextDocument> copy(document.clone());
    copy->documentLayout()->setPaintDevice(&printer);
    const int margin = static_cast<int>((2 / 2.54) * printer.logicalDpiY());
    QTextFrameFormat frame = copy->rootFrame()->frameFormat();
    frame.setMargin(margin);
    copy->rootFrame()->setFrameFormat(frame);
    copy->setPageSize(QSizeF(printer.width(), printer.height()));
    const qreal pageHeight = copy->pageSize().height();
    QAbstractTextDocumentLayout* layout = copy->documentLayout();
    const qreal top = layout->blockBoundingRect(copy->findBlock(heading.position())).top();
    // The block after the table stands below its last row.
    const qreal bottom = layout->blockBoundingRect(copy->lastBlock()).top();
    if (std::floor(top / pageHeight) == std::floor((bottom - 1) / pageHeight)) return;
    QTextCursor cursor(heading);
    QTextBlockFormat format = heading.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.setBlockFormat(format);
}

}  // namespace

QString writePdf(const QString& html, const QString& title, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("zarvo-dat"));
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(20, 15, 15, 15), QPageLayout::Millimeter));
        QTextDocument document;
        document.setHtml(html);
        keepSignaturesTogether(document, writer);
        document.print(&writer);
    }
    if (!file.commit()) return file.errorString();
    return {};
}

}  // namespace zarvo::dat
