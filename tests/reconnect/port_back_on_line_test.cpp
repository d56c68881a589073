// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program on a socat line to the simulator, the line torn down while polling and
// made again on the same path: the window comes back by itself. The port list is a fake one,
// so no port of the machine is touched.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>
#include <memory>

#include "link/frames.h"
#include "link/port_session.h"
#include "support/fake_dialogs.h"
#include "support/fake_serial_port.h"
#include "support/frame_bytes.h"
#include "support/sim_line.h"
#include "support/test_input.h"
#include "support/wait.h"
#include "ui/app/zarvo_app.h"
#include "ui/operator/exchange_messages.h"
#include "ui/widgets/lamp.h"

namespace zarvo::test {
namespace {

constexpr int INTERVAL_MS = 500;

class PortBackOnLine : public ::testing::Test {
protected:
    void SetUp() override {
        line_ = std::make_unique<SimLine>(ZARVO_SIM_PATH, std::vector<std::string>{});
        ASSERT_TRUE(line_->ok()) << line_->error();
        app_ = std::make_unique<ZarvoApp>(dialogs_,
                                          QStringList{QString::fromStdString(line_->appPort())},
                                          std::make_unique<FakePortEnumerator>());
        app_->window().show();
        app_->start();
    }
    void TearDown() override {
        app_.reset();
        line_.reset();
    }

    LampColor online() {
        return app_->window().findChild<Lamp*>(QStringLiteral("ONLINE"))->color();
    }
    bool waitForGreen(int ms) {
        return waitUntil([this] { return online() == LampColor::Green; }, ms);
    }
    int portErrorBoxes() const {
        return static_cast<int>(
            std::count(dialogs_.messages.begin(), dialogs_.messages.end(),
                       std::make_pair(MessageKind::Error, QString::fromUtf8(PORT_ERROR_TEXT))));
    }
    bool requested(const std::string& frame) const {
        const auto requests = line_->requests();
        return std::find(requests.begin(), requests.end(), frame) != requests.end();
    }

    FakeDialogs dialogs_;
    std::unique_ptr<SimLine> line_;
    std::unique_ptr<ZarvoApp> app_;
};

TEST_F(PortBackOnLine, TornDownLineMadeAgainResumesWithoutASecondBox) {
    ASSERT_TRUE(waitForGreen(10 * INTERVAL_MS)) << line_->simulatorOutput();

    line_->pullCable();
    ASSERT_TRUE(waitUntil([this] { return portErrorBoxes() == 1; }, 6 * INTERVAL_MS));
    // Under the port's own reason, the box says that the port is reopened by itself.
    EXPECT_EQ(dialogs_.informativeTexts.back().split(QLatin1Char('\n')).last(),
              QString::fromUtf8(PORT_REOPEN_TEXT));
    ASSERT_TRUE(waitUntil([this] { return !app_->clock().isActive(); }, 4 * INTERVAL_MS))
        << "sending stops";
    EXPECT_FALSE(app_->exchange().isSending());
    // Typed while the line is gone: module 2's first delay, register 20 (4 from the factory).
    test::typeEntry(app_->window().findChild<LimitedLineEdit*>(QStringLiteral("TD1_2")),
                    QStringLiteral("12"));
    runEventsFor(3 * PortSession::RETRY_MS);
    EXPECT_EQ(portErrorBoxes(), 1) << "the attempts are quiet";
    EXPECT_TRUE(dialogs_.closedMessages.isEmpty()) << "the box stays while the port is away";

    ASSERT_TRUE(line_->replugCable()) << line_->error();
    QElapsedTimer back;
    back.start();
    // At most one attempt period and one send interval; one interval more for a busy machine.
    ASSERT_TRUE(waitUntil([this] { return !line_->requests().empty(); },
                          PortSession::RETRY_MS + 2 * INTERVAL_MS))
        << "no read within " << back.elapsed() << " ms";
    EXPECT_EQ(line_->requests().front(), "01 03 00 00 00 60 45 E2");
    EXPECT_EQ(dialogs_.closedMessages, QStringList{QString::fromUtf8(PORT_ERROR_TEXT)})
        << "polling resumes: the port error box closes by itself";
    ASSERT_TRUE(waitForGreen(4 * INTERVAL_MS));
    Image twelve{};
    setRegisterValue(twelve, DELAY_ON_1(2), 12);
    const std::string write = hexText(buildWriteRequest(1, 20, twelve));
    EXPECT_TRUE(waitUntil([&] { return requested(write); }, 8 * INTERVAL_MS))
        << "the delay typed while the line was gone is written";
    EXPECT_EQ(portErrorBoxes(), 1);

    // The reopened port reports its next failure again, once.
    line_->pullCable();
    ASSERT_TRUE(waitUntil([this] { return portErrorBoxes() == 2; }, 6 * INTERVAL_MS));
    runEventsFor(2 * PortSession::RETRY_MS);
    EXPECT_EQ(portErrorBoxes(), 2);
}

}  // namespace
}  // namespace zarvo::test
