// SPDX-License-Identifier: GPL-3.0-or-later
// "Монитор обмена" shown on its own, for the tests of its table: records put in as the
// exchange's batches, and the events they leave all done.
#pragma once

#include <QApplication>
#include <QSize>
#include <functional>
#include <utility>

#include "support/fake_dialogs.h"
#include "ui/monitor/traffic_monitor.h"

namespace zarvo::test {

// The delayed layout, the repaint it asks for and the backing store's flush, all done.
inline void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

class ShownMonitor {
protected:
    // The monitor at `size`, its records numbered from 0 and made by `recordNumber`.
    ShownMonitor(QSize size, std::function<ExchangeRecord(int)> recordNumber)
        : recordNumber_(std::move(recordNumber)) {
        monitor.resize(size);
        monitor.show();
        settle();
    }

    // `count` records more as one batch.
    void putIn(int count) {
        for (int i = 0; i < count; ++i) monitor.add(recordNumber_(next++));
        monitor.flush();
        settle();
    }

    FakeDialogs dialogs;
    TrafficMonitor monitor{dialogs};
    int next = 0;  // the number of the next record

private:
    std::function<ExchangeRecord(int)> recordNumber_;
};

}  // namespace zarvo::test
