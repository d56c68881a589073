// SPDX-License-Identifier: GPL-3.0-or-later
// Widgets that paint themselves more cheaply than the toolkit's own must look exactly as the
// toolkit's would: each is drawn beside the widget it stands in for, in the same state, and the
// two pictures are compared pixel for pixel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QHoverEvent>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStaticText>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "support/case_name.h"
#include "ui/widgets/banded_scroll_bar.h"
#include "ui/widgets/cached_button.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/glyph_text.h"
#include "ui/widgets/kept_texts.h"
#include "ui/widgets/number_label.h"
#include "ui/widgets/record_table.h"

namespace zarvo {
namespace {

QImage pictureOf(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

struct LabelCase {
    const char* name;
    const char* text;
    bool enabled;
};

class NumberLabelLooks : public ::testing::TestWithParam<LabelCase> {};

TEST_P(NumberLabelLooks, AsAQLabelOfTheSameText) {
    const QString text = QString::fromUtf8(GetParam().text);
    QLabel plain(text);
    NumberLabel number(text);
    for (QLabel* label : {&plain, static_cast<QLabel*>(&number)}) {
        label->setAutoFillBackground(true);
        label->setFixedSize(160, 20);
        label->setEnabled(GetParam().enabled);
    }
    EXPECT_EQ(pictureOf(number), pictureOf(plain));
    // A new count after the first paint: the caption kept, the digits new.
    plain.setText(text + QStringLiteral("98"));
    number.setText(text + QStringLiteral("98"));
    EXPECT_EQ(pictureOf(number), pictureOf(plain));
}

INSTANTIATE_TEST_SUITE_P(Counters, NumberLabelLooks,
                         ::testing::Values(LabelCase{"requests", "Запросов: 0", true},
                                           LabelCase{"seven digits", "Принято: 1234567", true},
                                           LabelCase{"disabled", "Нет ответа: 10", false},
                                           LabelCase{"no number at the end", "нет порта", true}),
                         test::CaseName());

// What the screen shows of a top-level widget: its backing store, as last painted.
QImage screenOf(QWidget& widget) {
    return widget.screen()
        ->grabWindow(widget.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The union of the regions a widget was asked to paint.
class PaintedRegion : public QObject {
public:
    explicit PaintedRegion(QWidget& widget) { widget.installEventFilter(this); }
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

struct CountCase {
    const char* name;
    const char* before;
    const char* after;
    bool captionKept;
};

class NumberLabelNewCount : public ::testing::TestWithParam<CountCase> {};

// A new count on the screen repaints only the digits that changed, and the screen then shows
// what a label of the new text shows.
TEST_P(NumberLabelNewCount, RepaintsTheChangedDigitsIntoTheLabelOfTheNewText) {
    const QString after = QString::fromUtf8(GetParam().after);
    NumberLabel number(QString::fromUtf8(GetParam().before));
    QLabel plain(after);
    for (QLabel* label : {&plain, static_cast<QLabel*>(&number)}) {
        label->setAutoFillBackground(true);
        label->setFixedSize(160, 20);
        label->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(label));
    }
    QApplication::processEvents();
    PaintedRegion painted(number);
    number.showText(after);
    EXPECT_EQ(number.text(), after);
    for (int i = 0; i < 100 && painted.region.isEmpty(); ++i) QTest::qWait(10);
    ASSERT_FALSE(painted.region.isEmpty()) << "not repainted";
    EXPECT_EQ(screenOf(number), screenOf(plain));
    const QString word = after.section(QLatin1Char(':'), 0, 0);
    const QRect caption(0, 0, number.fontMetrics().horizontalAdvance(word), number.height());
    EXPECT_EQ(painted.region.intersects(caption), !GetParam().captionKept);
}

INSTANTIATE_TEST_SUITE_P(
    Counters, NumberLabelNewCount,
    ::testing::Values(CountCase{"last digits", "Запросов: 1299", "Запросов: 1300", true},
                      CountCase{"one digit more", "Принято: 9", "Принято: 10", true},
                      CountCase{"reset", "Нет ответа: 1234567", "Нет ответа: 0", true},
                      CountCase{"another caption", "Запросов: 5", "Принято: 6", false}),
    test::CaseName());

struct BarCase {
    const char* name;
    Qt::Orientation orientation;
    int length;  // pixels along the bar: several bands or one
    int value;   // of 0..1000
    bool enabled;
    // What the pointer does to both bars before they are drawn.
    std::function<void(QScrollBar&)> pointer;
};

class BandedScrollBarLooks : public ::testing::TestWithParam<BarCase> {};

QPoint handleCentre(QScrollBar& bar) {
    const int along = bar.orientation() == Qt::Vertical ? bar.height() : bar.width();
    const int at = static_cast<int>((along * (bar.value() + bar.pageStep() / 2.0)) /
                                    (bar.maximum() + bar.pageStep()));
    return bar.orientation() == Qt::Vertical ? QPoint(bar.width() / 2, at)
                                             : QPoint(at, bar.height() / 2);
}

TEST_P(BandedScrollBarLooks, AsAQScrollBarInTheSameState) {
    const BarCase& c = GetParam();
    QScrollBar plain(c.orientation);
    BandedScrollBar banded(c.orientation);
    for (QScrollBar* bar : {&plain, static_cast<QScrollBar*>(&banded)}) {
        bar->setRange(0, 1000);
        bar->setPageStep(100);
        bar->setValue(c.value);
        bar->setEnabled(c.enabled);
        if (c.orientation == Qt::Vertical) {
            bar->setFixedSize(bar->sizeHint().width(), c.length);
        } else {
            bar->setFixedSize(c.length, bar->sizeHint().height());
        }
        bar->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
        c.pointer(*bar);
        QApplication::processEvents();
    }
    EXPECT_EQ(pictureOf(banded), pictureOf(plain));
    for (QScrollBar* bar : {&plain, static_cast<QScrollBar*>(&banded)}) {
        QTest::mouseRelease(bar, Qt::LeftButton, {}, handleCentre(*bar));
    }
}

void nothing(QScrollBar&) {}

void hoverTheHandle(QScrollBar& bar) {
    QHoverEvent hover(QEvent::HoverMove, handleCentre(bar), bar.mapToGlobal(handleCentre(bar)),
                      QPointF(-1, -1));
    QApplication::sendEvent(&bar, &hover);
}

void pressTheHandle(QScrollBar& bar) {
    QTest::mousePress(&bar, Qt::LeftButton, {}, handleCentre(bar));
}

void pressTheFirstArrow(QScrollBar& bar) {
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(2, 2));
}

INSTANTIATE_TEST_SUITE_P(
    States, BandedScrollBarLooks,
    ::testing::Values(BarCase{"tall, at the top", Qt::Vertical, 420, 0, true, nothing},
                      BarCase{"tall, in the middle", Qt::Vertical, 420, 450, true, nothing},
                      BarCase{"tall, at the bottom", Qt::Vertical, 420, 900, true, nothing},
                      BarCase{"short", Qt::Vertical, 50, 300, true, nothing},
                      BarCase{"disabled", Qt::Vertical, 420, 450, false, nothing},
                      BarCase{"handle under the pointer", Qt::Vertical, 420, 450, true,
                              hoverTheHandle},
                      BarCase{"handle pressed", Qt::Vertical, 420, 450, true, pressTheHandle},
                      BarCase{"arrow pressed", Qt::Vertical, 420, 450, true, pressTheFirstArrow},
                      BarCase{"horizontal", Qt::Horizontal, 420, 450, true, nothing}),
    test::CaseName());

// A style that marks the middle of the scroll bar's handle: a handle of another length has
// its mark elsewhere, so the pixels beside the end that moved are not the same.
class MarkedHandleStyle : public QProxyStyle {
public:
    MarkedHandleStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control != CC_ScrollBar || !(option->subControls & SC_ScrollBarSlider)) return;
        const QRect handle = subControlRect(control, option, SC_ScrollBarSlider, widget);
        painter->fillRect(QRect(handle.center(), QSize(2, 2)), Qt::red);
    }
};

struct GrowingCase {
    const char* name;
    Qt::Orientation orientation;
    bool atTheTop;      // the view stays at the first row while the table grows, else at the last
    bool markedHandle;  // the style draws the handle otherwise along its length
};

class BandedScrollBarRepaints : public ::testing::TestWithParam<GrowingCase> {};

QRect handleOf(const QScrollBar& bar) {
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = option.sliderValue = bar.value();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    option.upsideDown = false;
    if (bar.orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                       &bar);
}

// A bar that follows a growing table: the picture on the screen, made of the parts each change
// repainted, is the plain bar's at every step; a step that leaves the handle where it was
// paints nothing; one that moves an end paints around that end alone where the style draws the
// handle the same along its length, and the whole handle where it does not.
TEST_P(BandedScrollBarRepaints, OnlyWhatTheHandleChangesAndTheScreenShowsThePlainBar) {
    const GrowingCase& c = GetParam();
    MarkedHandleStyle marked;
    QScrollBar plain(c.orientation);
    BandedScrollBar banded(c.orientation);
    struct PaintCounter : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() != QEvent::Paint) return false;
            ++paints;
            painted = static_cast<QPaintEvent*>(event)->region().boundingRect();
            return false;
        }
        int paints = 0;
        QRect painted;
    } counter;
    const bool vertical = c.orientation == Qt::Vertical;
    for (QScrollBar* bar : {&plain, static_cast<QScrollBar*>(&banded)}) {
        if (c.markedHandle) bar->setStyle(&marked);
        bar->setPageStep(20);
        bar->setRange(0, 10);
        bar->setValue(c.atTheTop ? 0 : 10);
        if (vertical) {
            bar->setFixedSize(bar->sizeHint().width(), 420);
        } else {
            bar->setFixedSize(420, bar->sizeHint().height());
        }
        bar->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
    }
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    banded.installEventFilter(&counter);
    const auto onScreen = [](QScrollBar& bar) {
        return bar.screen()
            ->grabWindow(bar.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto along = [vertical](const QRect& r) { return vertical ? r.height() : r.width(); };
    int moved = 0;
    int stayed = 0;
    for (int rows = 12; rows < 3000; rows = rows * 5 / 4 + 1) {
        const int paintsBefore = counter.paints;
        const QRect before = handleOf(plain);
        for (QScrollBar* bar : {&plain, static_cast<QScrollBar*>(&banded)}) {
            bar->setRange(0, rows);
            bar->setValue(c.atTheTop ? 0 : rows);
        }
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        ASSERT_EQ(onScreen(banded), onScreen(plain)) << rows << " rows";
        if (counter.paints == paintsBefore) {
            ++stayed;
            continue;
        }
        ++moved;
        EXPECT_EQ(counter.paints - paintsBefore, 1);
        const int shrunk = along(before) - along(handleOf(plain));
        if (c.markedHandle) {
            EXPECT_GE(along(counter.painted), along(before)) << rows << " rows";
        } else {
            // The end that moved, with the style's outline on either side of it.
            EXPECT_LE(along(counter.painted), shrunk + 2 * 4 + 1) << rows << " rows";
        }
    }
    EXPECT_GT(moved, 3);
    EXPECT_GT(stayed, 0) << "a handle at its least length moved no more";

    // Leaving the end: the whole bar, and still the plain bar's picture.
    for (QScrollBar* bar : {&plain, static_cast<QScrollBar*>(&banded)})
        bar->setValue(c.atTheTop ? bar->maximum() : 0);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(onScreen(banded), onScreen(plain));
}

INSTANTIATE_TEST_SUITE_P(
    Growing, BandedScrollBarRepaints,
    ::testing::Values(GrowingCase{"at the bottom", Qt::Vertical, false, false},
                      GrowingCase{"at the top", Qt::Vertical, true, false},
                      GrowingCase{"horizontal, at the end", Qt::Horizontal, false, false},
                      GrowingCase{"marked handle, at the bottom", Qt::Vertical, false, true},
                      GrowingCase{"marked handle, at the top", Qt::Vertical, true, true}),
    test::CaseName());

// On a scaled screen the bands begin at whole device pixels (no seam) and stay within the lines
// the painter keeps to its own thread.
TEST(BandedScrollBarBands, AreWholeDevicePixelsAndAtMostTheBand) {
    const struct {
        qreal ratio;
        int lines;
    } rows[] = {{1.0, 64}, {1.25, 48}, {1.5, 42}, {1.75, 36}, {2.0, 32}, {3.0, 21}};
    for (const auto& row : rows) {
        EXPECT_EQ(BandedScrollBar::bandLines(row.ratio), row.lines) << "ratio " << row.ratio;
    }
}

// Controls that look alike share one picture (see KeptPictures): on a panel of a plain colour
// and on one whose background is a texture, two controls in different places, each beside the
// toolkit's own control in the same place, in each of their states.
// What the panel behind the controls is painted with: a plain colour or the textured background.
struct PanelBackground {
    const char* name;
    bool textured;
};

class SharedPictures : public ::testing::TestWithParam<PanelBackground> {
protected:
    SharedPictures() {
        QPalette palette = panel.palette();
        palette.setBrush(QPalette::Window, GetParam().textured ? QBrush(texture()) : QBrush(PLAIN));
        panel.setPalette(palette);
        panel.setAutoFillBackground(true);
        panel.resize(400, 200);
    }

    // The control and the toolkit's own at the same place of the same panel, one at a time.
    template <typename Cheap, typename Own>
    void expectTheSameAt(Cheap& cheap, Own& own, const QPoint& at, const char* state) {
        for (QWidget* control : {static_cast<QWidget*>(&cheap), static_cast<QWidget*>(&own)}) {
            control->setParent(&panel);
            control->setGeometry(QRect(at, QSize(120, 20)));
        }
        own.hide();
        cheap.show();
        const QImage cheapPicture = pictureOf(panel);
        cheap.hide();
        own.show();
        EXPECT_EQ(cheapPicture, pictureOf(panel)) << state << " at " << at.x() << "," << at.y();
        own.hide();
    }

    // Seven by five pixels, each of its own colour: a picture drawn for one place shows wrong
    // in most others.
    static QPixmap texture() {
        QImage image(7, 5, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(200 + 7 * x, 210 + 9 * y, 230));
        return QPixmap::fromImage(image);
    }
    static constexpr QColor PLAIN{0xd8, 0xe4, 0xf0};

    QWidget panel;
};

TEST_P(SharedPictures, CheckBoxesLookAsTheToolkitsOwnWhereverTheyStand) {
    CachedButton<QCheckBox> first(QStringLiteral("ГЛОР-МР №3"));
    CachedButton<QCheckBox> second(QStringLiteral("ГЛОР-МР №3"));
    QCheckBox own(QStringLiteral("ГЛОР-МР №3"));
    for (bool checked : {false, true}) {
        first.setChecked(checked);
        second.setChecked(checked);
        own.setChecked(checked);
        const char* state = checked ? "checked" : "not checked";
        expectTheSameAt(first, own, QPoint(10, 10), state);
        expectTheSameAt(second, own, QPoint(187, 93), state);
    }
}

TEST_P(SharedPictures, ListsLookAsTheToolkitsOwnWhereverTheyStand) {
    ComboBox first;
    ComboBox second;
    QComboBox own;
    for (QComboBox* list :
         {static_cast<QComboBox*>(&first), static_cast<QComboBox*>(&second), &own})
        list->addItems({QStringLiteral("001 пожарные насосы"), QStringLiteral("004 вентилятор")});
    for (int item : {0, 1}) {
        first.setCurrentIndex(item);
        second.setCurrentIndex(item);
        own.setCurrentIndex(item);
        const char* state = item == 0 ? "first item" : "second item";
        expectTheSameAt(first, own, QPoint(10, 10), state);
        expectTheSameAt(second, own, QPoint(187, 93), state);
    }
}

// Times and counts drawn from their glyphs stand where the toolkit's layout puts them, in
// the table's font and in others, wherever the line begins (the cells centre it by a fraction).
struct GlyphCase {
    const char* name;
    int pointSize;
    bool bold;
    QPointF at;
};

void PrintTo(const GlyphCase& c, std::ostream* out) {
    *out << c.name;
}

class GlyphTextLooks : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(GlyphTextLooks, AsTheLaidOutText) {
    QFont font = QApplication::font();
    if (GetParam().pointSize > 0) font.setPointSize(GetParam().pointSize);
    font.setBold(GetParam().bold);
    GlyphText glyphs;
    ASSERT_TRUE(glyphs.prepare(font)) << "the font of this case lays these texts out plainly";
    QString everyPair;
    for (char a : std::string(GlyphText::ALPHABET))
        for (char b : std::string(GlyphText::ALPHABET)) everyPair += QString(QChar(a)) + QChar(b);
    for (const QString& text :
         {QStringLiteral("09:26:53.589"), QStringLiteral("2025-03-14 23:59:59.999"),
          QStringLiteral("01 03 00 00 00 74 45 00"), QStringLiteral("1 234 567"),
          everyPair.left(120), everyPair.mid(120, 120), everyPair.right(120)}) {
        ASSERT_TRUE(GlyphText::isPlain(text));
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font);
        EXPECT_EQ(glyphs.width(text), laid.size().width()) << text.toStdString();
        EXPECT_EQ(glyphs.height(), laid.size().height()) << text.toStdString();
        const QSize size(static_cast<int>(laid.size().width()) + 20, 40);
        QImage own(size, QImage::Format_ARGB32_Premultiplied);
        QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
        own.fill(Qt::white);
        drawn.fill(Qt::white);
        {
            QPainter painter(&own);
            painter.setFont(font);
            painter.drawStaticText(GetParam().at, laid);
        }
        {
            QPainter painter(&drawn);
            painter.setFont(font);
            glyphs.draw(painter, GetParam().at, text);
        }
        QImage blank(size, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::white);
        ASSERT_NE(own, blank) << text.toStdString();
        EXPECT_EQ(drawn, own) << text.toStdString();
    }
    EXPECT_FALSE(GlyphText::isPlain(QStringLiteral("01 … (237 байт)")));
    EXPECT_FALSE(GlyphText::isPlain(QStringLiteral("01 03 ED"))) << "hex letters, which fonts kern";
    EXPECT_FALSE(GlyphText::isPlain(QString()));
}

INSTANTIATE_TEST_SUITE_P(Fonts, GlyphTextLooks,
                         ::testing::Values(GlyphCase{"the application font", 0, false,
                                                     QPointF(4, 3)},
                                           GlyphCase{"a fraction down", 0, false, QPointF(4, 3.5)},
                                           GlyphCase{"large", 17, false, QPointF(3, 2)},
                                           GlyphCase{"bold", 0, true, QPointF(4, 2.25)}),
                         test::CaseName());

struct PictureCase {
    const char* name;
    qreal scale;  // the device's pixels per logical one
    QPoint area;  // the cell's top left
    int areaHeight;
};

void PrintTo(const PictureCase& c, std::ostream* out) {
    *out << c.name;
}

// The largest difference of a channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

class KeptTextsLook : public ::testing::TestWithParam<PictureCase> {};

// A text drawn from its kept picture looks as the painter draws it there, in each colour it
// is drawn in, and still when more texts come than the pictures may take.
TEST_P(KeptTextsLook, AsTheTextDrawnInPlace) {
    const PictureCase& c = GetParam();
    const QFont font = QApplication::font();
    KeptTexts texts;
    const QSize size(420, 40);
    const auto picture = [&] {
        QImage image(size * c.scale, QImage::Format_RGB32);
        image.setDevicePixelRatio(c.scale);
        image.fill(QColor(255, 240, 190));
        return image;
    };
    const QRect area(c.area, QSize(400, c.areaHeight));
    for (const QColor& ink : {QColor(Qt::black), QColor(Qt::white), QColor(180, 0, 0)}) {
        // Wide texts, so that a few of them fill the pictures' room.
        const int count = static_cast<int>(KeptTexts::PICTURE_BYTES / (400 * 20 * 4)) + 3;
        for (int i = 0; i < count; ++i) {
            const QString text = QStringLiteral("Йё чтение 0–115: принят, ответ №%1 ").arg(i) +
                                 QStringLiteral("ГЛОР-МР ").repeated(3);
            QImage kept = picture();
            QImage direct = picture();
            {
                QPainter painter(&kept);
                painter.setPen(ink);
                ASSERT_TRUE(texts.draw(painter, area, text, font));
            }
            {
                QPainter painter(&direct);
                painter.setPen(ink);
                painter.setFont(font);
                QStaticText laid(QFontMetrics(font).elidedText(text, Qt::ElideRight, area.width()));
                laid.setTextFormat(Qt::PlainText);
                laid.prepare(QTransform(), font);
                painter.drawStaticText(
                    QPointF(area.left(), area.top() + (area.height() - laid.size().height()) / 2.0),
                    laid);
            }
            ASSERT_NE(direct, picture()) << "nothing drawn";
            // The same blend in two steps may round a channel by one.
            ASSERT_LE(largestDifference(kept, direct), 2)
                << "text " << i << " in " << ink.name().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, KeptTextsLook,
                         ::testing::Values(PictureCase{"plain", 1.0, QPoint(4, 3), 20},
                                           PictureCase{"half_a_pixel_down", 1.0, QPoint(4, 3), 21},
                                           PictureCase{"scaled_150", 1.5, QPoint(3, 3), 21},
                                           PictureCase{"scaled_200", 2.0, QPoint(5, 2), 20}),
                         test::CaseName());

// The record tables' delegate draws the grid where the view draws its own, over selected,
// coloured and plain rows alike.
TEST(RecordTableGrid, IsWhereTheViewDrawsItsOwn) {
    QStandardItemModel model(5, 3);
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 3; ++column) model.setItem(row, column, new QStandardItem);
    model.item(3, 1)->setBackground(QColor(255, 205, 205));
    QTableView own;
    QTableView plain;
    setUpRecordTable(own);
    for (QTableView* table : {&own, &plain}) {
        table->setModel(&model);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->verticalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        table->setColumnWidth(0, 57);
        table->resize(300, 220);
        table->show();
        table->selectRow(1);
        table->clearFocus();
    }
    ASSERT_FALSE(plain.showGrid() == own.showGrid()) << "the view's own grid is off";
    QApplication::processEvents();
    const QImage drawn = own.viewport()->grab().toImage();
    const QImage expected = plain.viewport()->grab().toImage();
    EXPECT_EQ(drawn, expected);
}

INSTANTIATE_TEST_SUITE_P(Panels, SharedPictures,
                         ::testing::Values(PanelBackground{"plain", false},
                                           PanelBackground{"texture", true}),
                         test::CaseName());

}  // namespace
}  // namespace zarvo
