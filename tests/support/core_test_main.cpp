// SPDX-License-Identifier: GPL-3.0-or-later
// Test main of the core's tests: a QCoreApplication for the event loop of the port and the
// socat launcher; no widget and no display.
#include <gtest/gtest.h>
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("ZARVO");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
