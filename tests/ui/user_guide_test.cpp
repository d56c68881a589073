// SPDX-License-Identifier: GPL-3.0-or-later
// F1 opens the user guide: the build's copy for a program run from the build, the installed
// page beside an installed program; the browser is a seam here, never started.
#include "ui/app/user_guide.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>

namespace zarvo {
namespace {

class UserGuideTest : public ::testing::Test {
protected:
    UserGuideTest() {
        window.show();
        QApplication::processEvents();
    }
    void pressF1() {
        window.activateWindow();
        QApplication::processEvents();
        QTest::keyClick(&window, Qt::Key_F1);
    }

    QMainWindow window;
    QList<QUrl> opened;
    bool opens = true;
    UserGuide guide{window, [this](const QUrl& url) {
                        opened << url;
                        return opens;
                    }};
};

TEST_F(UserGuideTest, F1OpensTheBuildsCopyFromTheBuild) {
    pressF1();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QStringLiteral(ZARVO_BUILD_DIR "/doc/guide.ru.html")));
    EXPECT_TRUE(QFileInfo::exists(opened[0].toLocalFile())) << "rendered at build time";
    EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty());
}

TEST_F(UserGuideTest, AnInstalledProgramOpensTheInstalledPage) {
    EXPECT_EQ(userGuideUrl(QStringLiteral("/usr/bin")),
              QUrl(QStringLiteral("file:///usr/share/doc/zarvo/guide.ru.html")));
    EXPECT_EQ(userGuideUrl(QStringLiteral("/opt/zarvo/bin")),
              QUrl(QStringLiteral("file:///opt/zarvo/share/doc/zarvo/guide.ru.html")));
}

TEST_F(UserGuideTest, ABrowserThatFailsIsNamedInTheStatusBar) {
    opens = false;
    pressF1();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(window.statusBar()->currentMessage().startsWith("Руководство не открылось: "))
        << window.statusBar()->currentMessage().toStdString();
}

}  // namespace
}  // namespace zarvo
