// SPDX-License-Identifier: GPL-3.0-or-later
// Widgets that paint themselves more cheaply than the toolkit's own must look exactly as the
// toolkit's would: each is drawn beside the widget it stands in for, in the same state, and the
// two pictures are compared pixel for pixel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHoverEvent>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "support/case_name.h"
#include "ui/widgets/banded_scroll_bar.h"
#include "ui/widgets/number_label.h"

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

}  // namespace
}  // namespace zarvo
