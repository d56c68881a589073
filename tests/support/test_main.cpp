// SPDX-License-Identifier: GPL-3.0-or-later
// Test main of the window's tests: a QApplication, on the offscreen platform unless the caller
// chose another, so widget tests run without a display. The offscreen screen is a desktop's
// 1920 × 1080 (Qt's own is 800 × 800, smaller than the window's normal size); the tests of
// small screens start the window in a child process with a screen of their own.
#include <gtest/gtest.h>
#include <QApplication>

int main(int argc, char** argv) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZARVO_TEST_SCREEN_CONFIG);
    QApplication app(argc, argv);
    QApplication::setApplicationName("ZARVO");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
