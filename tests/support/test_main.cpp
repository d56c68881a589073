// Test main of the window's tests: a QApplication, on the offscreen platform unless the caller
// chose another, so widget tests run without a display.
#include <gtest/gtest.h>
#include <QApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("ZARVO");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
