// SPDX-License-Identifier: GPL-3.0-or-later
// Files saved by the window against the simulated controller, before and after the operator's
// changes, read by zarvo-dat: the diff names exactly the registers the operator changed.
// With ZARVO_DAT_EXAMPLES set to a folder, the two files are also copied there (the README's
// examples come from this run).
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <memory>

#include "support/fake_dialogs.h"
#include "support/sim_line.h"
#include "support/test_input.h"
#include "support/wait.h"
#include "ui/app/zarvo_app.h"
#include "ui/widgets/lamp.h"
#include "ui/window/main_window.h"

namespace zarvo::test {
namespace {

constexpr int INTERVAL_MS = 500;

int writesLogged(const SimLine& line) {
    int writes = 0;
    for (const std::string& request : line.requests()) writes += request.compare(3, 2, "06") == 0;
    return writes;
}

TEST(SavedFiles, DiffOfTwoSavesNamesTheOperatorsChanges) {
    SimLine line(ZARVO_SIM_PATH, {"--modules", "4", "--seed", "13"});
    ASSERT_TRUE(line.ok()) << line.error();
    FakeDialogs dialogs;
    auto app =
        std::make_unique<ZarvoApp>(dialogs, QStringList{QString::fromStdString(line.appPort())});
    app->start();
    MainWindow& window = app->window();
    auto* online = window.findChild<Lamp*>("ONLINE");
    ASSERT_TRUE(waitUntil([&] { return online->color() == LampColor::Green; }, 10 * INTERVAL_MS));
    ASSERT_TRUE(
        waitUntil([&] { return app->exchange().state().REG_CNT == 116; }, 10 * INTERVAL_MS));
    runEventsFor(3 * INTERVAL_MS);

    const QDir dir(QString::fromStdString(line.directory()));
    const QString before = dir.filePath("commissioning-before.dat");
    const QString after = dir.filePath("commissioning-after.dat");
    dialogs.saveName = before;
    window.findChild<QPushButton*>("SAVE_CFG")->click();

    // The operator: a delay of module 1, the drive type of module 2, a start source of module 1.
    test::typeEntry(window.findChild<LimitedLineEdit*>("TD1_1"), QStringLiteral("15"));
    auto* type = window.findChild<QComboBox*>("Ut_2");
    type->setCurrentIndex(type->currentIndex() == 4 ? 5 : 4);
    auto* source = window.findChild<QCheckBox*>("FIN0_1");
    source->setChecked(!source->isChecked());
    ASSERT_TRUE(waitUntil([&] { return writesLogged(line) >= 3; }, 12 * INTERVAL_MS));
    ASSERT_TRUE(waitUntil([&] { return !app->exchange().state().WR_PEND; }, 4 * INTERVAL_MS));
    runEventsFor(2 * INTERVAL_MS);
    dialogs.saveName = after;
    window.findChild<QPushButton*>("SAVE_CFG")->click();
    ASSERT_TRUE(dialogs.fileErrors.isEmpty());

    QProcess diff;
    diff.start(ZARVO_DAT_PATH, {"diff", "--format", "json", before, after});
    ASSERT_TRUE(diff.waitForFinished(30000));
    EXPECT_EQ(diff.exitCode(), 1) << diff.readAllStandardError().toStdString();
    const QJsonObject json = QJsonDocument::fromJson(diff.readAllStandardOutput()).object();
    std::vector<int> written;
    for (const QJsonValue& w : json["writes"].toArray()) written.push_back(w["register"].toInt());
    EXPECT_EQ(written, (std::vector<int>{12, 16, 97}));

    QProcess show;
    show.start(ZARVO_DAT_PATH, {"show", after});
    ASSERT_TRUE(show.waitForFinished(30000));
    EXPECT_EQ(show.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(show.readAllStandardOutput()).contains("Задержка вкл. 1:"));

    const QString examples = qEnvironmentVariable("ZARVO_DAT_EXAMPLES");
    if (!examples.isEmpty()) {
        QDir().mkpath(examples);
        for (const QString& file : {before, after}) {
            const QString target = QDir(examples).filePath(QFileInfo(file).fileName());
            QFile::remove(target);
            EXPECT_TRUE(QFile::copy(file, target));
        }
    }
    app.reset();  // closes the port before the line goes
}

}  // namespace
}  // namespace zarvo::test
