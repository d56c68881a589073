// SPDX-License-Identifier: GPL-3.0-or-later
// The PDF form of a document, laid out and painted here rather than by the toolkit's rich text:
// a table's rows are placed one by one, so the time and the memory grow with the pages; the
// header of a table repeats on every page it runs onto and is never left alone at a page's
// foot, a heading stays with what follows it, a table kept together moves to a new page whole,
// and every page ends with the document's footer and its page number.
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "config/system_error.h"
#include "dat/document.h"

namespace zarvo::dat {

namespace {

constexpr int RESOLUTION = 300;  // dots per inch of the painter's coordinates

struct Style {
    QFont font;
    qreal before = 0;  // space above the block when it is not the first on its page
};

// The fonts and measures of one page size, in the painter's units.
class Layout {
public:
    explicit Layout(QPaintDevice* device) : device_(device) {
        const QString family = QStringLiteral("Liberation Sans");
        body_.font = QFont(family, 9);
        bold_.font = QFont(family, 9, QFont::Bold);
        title_.font = QFont(family, 14, QFont::Bold);
        heading_.font = QFont(family, 11, QFont::Bold);
        subheading_.font = QFont(family, 10, QFont::Bold);
        const qreal line = QFontMetricsF(body_.font, device).lineSpacing();
        title_.before = 0;
        heading_.before = line * 1.2;
        subheading_.before = line * 0.8;
        body_.before = line * 0.6;
        padding_ = line * 0.25;
    }

    const Style& styleOf(DocBlock::Kind kind) const {
        switch (kind) {
            case DocBlock::Kind::Title:
                return title_;
            case DocBlock::Kind::Heading:
                return heading_;
            case DocBlock::Kind::Subheading:
                return subheading_;
            case DocBlock::Kind::Paragraph:
            case DocBlock::Kind::Table:
            case DocBlock::Kind::PageBreak:
                break;
        }
        return body_;
    }
    const Style& body() const { return body_; }
    const Style& bold() const { return bold_; }
    qreal padding() const { return padding_; }
    QPaintDevice* device() const { return device_; }

private:
    QPaintDevice* device_;
    Style body_, bold_, title_, heading_, subheading_;
    qreal padding_ = 0;
};

// The lines of `text` within `width`: at its own line breaks, then between words, a word wider
// than the width between its characters. One measurement when the text fits, as most cells do.
QStringList wrapped(const QString& text, qreal width, const QFontMetricsF& fm) {
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        if (fm.horizontalAdvance(paragraph) <= width) {
            lines << paragraph;
            continue;
        }
        QString line;
        for (QString word : paragraph.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (fm.horizontalAdvance(candidate) <= width) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty()) lines << line;
            line.clear();
            while (fm.horizontalAdvance(word) > width && word.size() > 1) {
                int cut = word.size() - 1;
                while (cut > 1 && fm.horizontalAdvance(word.left(cut)) > width) --cut;
                lines << word.left(cut);
                word = word.mid(cut);
            }
            line = word;
        }
        lines << line;
    }
    return lines;
}

// Where a block, a table's row or a table's repeated header stands on its page.
struct Placed {
    int block;
    int row;  // the row of a table; HEADER for its header; TEXT for a block of text
    qreal y;
};
constexpr int HEADER = -1;
constexpr int TEXT = -2;

class Paginator {
public:
    Paginator(const Document& doc, const Layout& layout, qreal width, qreal height)
        : doc_(doc), layout_(layout), width_(width), height_(height) {}

    std::vector<std::vector<Placed>> run() {
        pages_.emplace_back();
        for (int i = 0; i < static_cast<int>(doc_.blocks.size()); ++i) place(i);
        return std::move(pages_);
    }

    qreal textHeight(int block) const {
        const DocBlock& b = doc_.blocks[static_cast<std::size_t>(block)];
        const QFontMetricsF fm(layout_.styleOf(b.kind).font, layout_.device());
        return wrapped(b.text, width_, fm).size() * fm.lineSpacing();
    }

    qreal rowHeight(const DocTable& t, const QStringList& cells, bool header) const {
        const QFontMetricsF fm((header ? layout_.bold() : layout_.body()).font, layout_.device());
        int lines = 1;
        for (int c = 0; c < cells.size(); ++c) {
            const qreal w = columnWidth(t, c, width_) - 2 * layout_.padding();
            lines = std::max(lines, static_cast<int>(wrapped(cells[c], w, fm).size()));
        }
        return lines * fm.lineSpacing() + 2 * layout_.padding();
    }

    static qreal columnWidth(const DocTable& t, int column, qreal width) {
        const std::size_t c = static_cast<std::size_t>(column);
        if (c < t.widths.size()) return width * t.widths[c] / 100.0;
        const int count = std::max<int>(
            1, static_cast<int>(t.header.isEmpty() && !t.rows.empty() ? t.rows.front().size()
                                                                      : t.header.size()));
        return width / count;
    }

private:
    bool pageEmpty() const { return pages_.back().empty(); }

    void newPage() {
        pages_.emplace_back();
        y_ = 0;
    }

    // Space above a block, none at the top of a page.
    void spaceFor(DocBlock::Kind kind) {
        if (!pageEmpty()) y_ += layout_.styleOf(kind).before;
    }

    bool fits(qreal h) const { return y_ + h <= height_ || pageEmpty(); }

    // The height a block needs on the page where it starts: a table's header and first row, a
    // heading with the start of what follows it.
    qreal startHeight(int block) const {
        if (block >= static_cast<int>(doc_.blocks.size())) return 0;
        const DocBlock& b = doc_.blocks[static_cast<std::size_t>(block)];
        switch (b.kind) {
            case DocBlock::Kind::PageBreak:
                return 0;
            case DocBlock::Kind::Paragraph:
                return textHeight(block);
            case DocBlock::Kind::Title:
            case DocBlock::Kind::Heading:
            case DocBlock::Kind::Subheading:
                // A heading over a subheading: both stay with what follows them.
                return textHeight(block) + layout_.styleOf(b.kind).before + startHeight(block + 1);
            case DocBlock::Kind::Table:
                break;
        }
        const DocTable& t = b.table;
        qreal h = t.header.isEmpty() ? 0 : rowHeight(t, t.header, true);
        if (b.keepTogether) {
            for (const QStringList& row : t.rows) h += rowHeight(t, row, false);
        } else if (!t.rows.empty()) {
            h += rowHeight(t, t.rows.front(), false);
        }
        return h;
    }

    void place(int i) {
        const DocBlock& b = doc_.blocks[static_cast<std::size_t>(i)];
        switch (b.kind) {
            case DocBlock::Kind::PageBreak:
                if (!pageEmpty()) newPage();
                return;
            case DocBlock::Kind::Table:
                placeTable(i);
                return;
            case DocBlock::Kind::Title:
            case DocBlock::Kind::Heading:
            case DocBlock::Kind::Subheading:
            case DocBlock::Kind::Paragraph:
                break;
        }
        const qreal h = textHeight(i);
        const bool keepWithNext = b.kind != DocBlock::Kind::Paragraph;
        const qreal before = pageEmpty() ? 0 : layout_.styleOf(b.kind).before;
        const qreal next = keepWithNext ? startHeight(i + 1) + layout_.body().before : 0;
        if (!fits(before + h + next)) newPage();
        spaceFor(b.kind);
        pages_.back().push_back({i, TEXT, y_});
        y_ += h;
    }

    void placeTable(int i) {
        const DocBlock& b = doc_.blocks[static_cast<std::size_t>(i)];
        const DocTable& t = b.table;
        const qreal header = t.header.isEmpty() ? 0 : rowHeight(t, t.header, true);
        const qreal before = pageEmpty() ? 0 : layout_.body().before;
        if (!fits(before + startHeight(i))) newPage();
        spaceFor(DocBlock::Kind::Table);
        if (header > 0) placeHeader(i, header);
        for (int r = 0; r < static_cast<int>(t.rows.size()); ++r) {
            const qreal h = rowHeight(t, t.rows[static_cast<std::size_t>(r)], false);
            if (y_ + h > height_) {
                newPage();
                if (header > 0) placeHeader(i, header);
            }
            pages_.back().push_back({i, r, y_});
            y_ += h;
        }
    }

    void placeHeader(int i, qreal h) {
        pages_.back().push_back({i, HEADER, y_});
        y_ += h;
    }

    const Document& doc_;
    const Layout& layout_;
    qreal width_;
    qreal height_;
    qreal y_ = 0;
    std::vector<std::vector<Placed>> pages_;
};

class Painter {
public:
    Painter(QPainter& p, const Document& doc, const Layout& layout, const Paginator& pages,
            qreal width)
        : p_(p), doc_(doc), layout_(layout), pages_(pages), width_(width) {
        border_.setColor(QColor(0x80, 0x80, 0x80));
        border_.setWidthF(RESOLUTION / 150.0);
    }

    void paint(const Placed& item) {
        const DocBlock& b = doc_.blocks[static_cast<std::size_t>(item.block)];
        if (item.row == TEXT) {
            paintText(b.text, layout_.styleOf(b.kind).font, 0, item.y, width_);
            return;
        }
        const DocTable& t = b.table;
        const bool header = item.row == HEADER;
        const QStringList& cells = header ? t.header : t.rows[static_cast<std::size_t>(item.row)];
        const qreal h = pages_.rowHeight(t, cells, header);
        qreal x = 0;
        for (int c = 0; c < cells.size(); ++c) {
            const qreal w = Paginator::columnWidth(t, c, width_);
            const QRectF cell(x, item.y, w, h);
            if (header) p_.fillRect(cell, QColor(0xe8, 0xe8, 0xe8));
            if (!b.keepTogether) {
                p_.setPen(border_);
                p_.drawRect(cell);
            }
            const qreal pad = layout_.padding();
            paintText(cells[c], (header ? layout_.bold() : layout_.body()).font, x + pad,
                      item.y + pad, w - 2 * pad);
            x += w;
        }
    }

    void footer(const QString& text, qreal y) {
        p_.setPen(Qt::black);
        p_.setFont(layout_.body().font);
        const QFontMetricsF fm(layout_.body().font, layout_.device());
        p_.drawText(QPointF(width_ - fm.horizontalAdvance(text), y + fm.ascent()), text);
    }

private:
    void paintText(const QString& text, const QFont& font, qreal x, qreal y, qreal width) {
        p_.setPen(Qt::black);
        p_.setFont(font);
        const QFontMetricsF fm(font, layout_.device());
        qreal baseline = y + fm.ascent();
        for (const QString& line : wrapped(text, width, fm)) {
            if (!line.isEmpty()) p_.drawText(QPointF(x, baseline), line);
            baseline += fm.lineSpacing();
        }
    }

    QPainter& p_;
    const Document& doc_;
    const Layout& layout_;
    const Paginator& pages_;
    qreal width_;
    QPen border_;
};

}  // namespace

QString writeDocumentPdf(const Document& doc, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return systemErrorText(file);
    {
        QPdfWriter writer(&file);
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("zarvo-dat"));
        writer.setResolution(RESOLUTION);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(20, 15, 15, 12), QPageLayout::Millimeter));
        const Layout layout(&writer);
        const qreal width = writer.width();
        const qreal line = QFontMetricsF(layout.body().font, &writer).lineSpacing();
        const qreal footerY = writer.height() - line;
        const qreal bodyHeight = footerY - line;  // a free line above the footer
        Paginator paginator(doc, layout, width, bodyHeight);
        const auto pages = paginator.run();
        QPainter painter;
        if (!painter.begin(&writer)) return QStringLiteral("PDF не создан");
        Painter paint(painter, doc, layout, paginator, width);
        const int count = static_cast<int>(pages.size());
        for (int n = 0; n < count; ++n) {
            if (n > 0) writer.newPage();
            for (const Placed& item : pages[static_cast<std::size_t>(n)]) paint.paint(item);
            const QString page = pageWords(n + 1, count);
            paint.footer(doc.footer.isEmpty() ? page : doc.footer + QStringLiteral(" · ") + page,
                         footerY);
        }
        painter.end();
    }
    if (!file.commit()) return systemErrorText(file);
    return {};
}

}  // namespace zarvo::dat
