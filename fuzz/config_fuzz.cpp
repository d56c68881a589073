// SPDX-License-Identifier: GPL-3.0-or-later
// A configuration file of any content, size and kind (a file, an empty one, none, a directory,
// a link, a device) loaded with the link up or down, then uploaded by the real exchange to a
// simulated controller over a fake line. Only writable registers inside the polled map that
// differ from the controller are written, each once; with the link up, all of them in
// ascending order, then the end is reported once. A load never takes the command registers
// from the file, and never writes them. A load that fails changes nothing.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <random>

#include "fuzz/fuzz_input.h"
#include "fuzz/operator_bits.h"
#include "support/exchange_rig.h"
#include "support/fake_dialogs.h"
#include "ui/operator/config_actions.h"
#include "ui/operator/exchange_messages.h"

namespace zarvo::fuzz {
namespace {

enum class LinkBefore { Up, NotYet, AfterOutage };

// Puts at `path` what the input says: a file of its bytes, an empty one, nothing, a directory,
// a link to a file, or a link to a device.
void makeFile(FuzzInput& in, const QString& path, const QString& dir) {
    const int kind = in.below(6);
    const std::vector<std::uint8_t> content = in.bytes(static_cast<std::size_t>(in.word() % 1024));
    const auto writeTo = [&](const QString& name) {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
        file.write(reinterpret_cast<const char*>(content.data()),
                   static_cast<qint64>(content.size()));
    };
    switch (kind) {
        case 0:
        case 1:
            writeTo(path);
            break;
        case 2:
            break;  // no such file
        case 3:
            QDir(dir).mkdir(QFileInfo(path).fileName());
            break;
        case 4: {
            const QString target = path + QStringLiteral(".target");
            writeTo(target);
            QFile::link(target, path);
            break;
        }
        default:
            QFile::link(QStringLiteral("/dev/zero"), path);
            break;
    }
}

void run(FuzzInput& in) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("load.dat"));

    test::ExchangeRig rig;
    // A controller that stores what is written and carries nothing out, so that what it holds
    // after the upload is the file laid over what it held at the load.
    rig.controller = test::SimulatedController(test::passiveController());
    test::FakeDialogs dialogs;
    ConfigActions actions{rig.exchange, dialogs};
    std::mt19937 random(in.word());
    for (int reg = 0; reg < MAP_116.REG_CNT; ++reg)
        setRegisterValue(rig.controller.registers(), reg, static_cast<std::uint16_t>(random()));
    setRegisterValue(rig.controller.registers(), FIRMWARE_REG,
                     static_cast<std::uint16_t>((in.below(2) ? 3 : 2) << 8 | in.byte()));

    const auto link = static_cast<LinkBefore>(in.below(3));
    if (link != LinkBefore::NotYet) rig.steps(4);
    if (link == LinkBefore::AfterOutage) {
        rig.controller.connected = false;
        rig.steps(11);
        rig.controller.connected = true;
        rig.step();
    }
    const Image controllerAtLoad = rig.controller.registers();

    makeFile(in, path, dir.path());
    dialogs.openName = path;
    const Image setBefore = rig.state.SET_IMG;
    actions.LOAD_CFGClick();
    if (!dialogs.fileErrors.isEmpty()) {
        FUZZ_CHECK(rig.state.SET_IMG == setBefore, "a failed load changed SET_IMG");
        FUZZ_CHECK(!rig.state.LOADING, "a failed load started an upload");
        return;
    }
    const Image loaded = rig.state.SET_IMG;
    FUZZ_CHECK(rig.state.LOADING, "a load starts the upload");
    for (int reg = 0; reg < IMAGE_SIZE / 2; ++reg) {
        if (isCommandRegister(reg))
            FUZZ_CHECK(registerValue(loaded, reg) == registerValue(setBefore, reg),
                       "a load took a command register from the file");
    }

    rig.stepUntilMessage(2 * MAP_116.REG_CNT + 10);
    rig.steps(4);

    // The map is the controller's: 116 registers from a firmware major number above 2. A file
    // that writes such a firmware number into register 86 opens the masks too.
    const auto wideMap = [](const Image& image) { return image[highByteOf(FIRMWARE_REG)] > 2; };
    const bool mapChanges =
        wideMap(loaded) != wideMap(controllerAtLoad) &&
        registerValue(loaded, FIRMWARE_REG) != registerValue(controllerAtLoad, FIRMWARE_REG);
    const int map = wideMap(controllerAtLoad) || (mapChanges && wideMap(loaded)) ? MAP_116.REG_CNT
                                                                                 : MAP_96.REG_CNT;
    std::vector<int> expected;
    for (int reg = 0; reg < map; ++reg) {
        if (mayWrite(reg) && !isCommandRegister(reg) &&
            registerValue(loaded, reg) != registerValue(controllerAtLoad, reg))
            expected.push_back(reg);
    }
    const std::vector<int>& written = rig.controller.writtenRegisters;
    for (std::size_t i = 0; i < written.size(); ++i) {
        FUZZ_CHECK(!isCommandRegister(written[i]), "a load wrote a command register");
        FUZZ_CHECK(std::binary_search(expected.begin(), expected.end(), written[i]),
                   "a register written that is not a writable difference in the map");
        FUZZ_CHECK(std::count(written.begin(), written.end(), written[i]) == 1,
                   "a register written twice");
    }
    if (link == LinkBefore::Up && !mapChanges) {
        FUZZ_CHECK(written == expected, "with the link up every difference is written, in order");
        FUZZ_CHECK(rig.view.messages.size() == 1 &&
                       rig.view.messages[0].second == QString::fromUtf8(UPLOAD_DONE_TEXT),
                   "the end of the upload is reported once");
        FUZZ_CHECK(!rig.state.LOADING, "the upload ended");
    }
    FUZZ_CHECK(std::all_of(rig.state.DEV_IMG.begin() + MAP_116.IMG_LEN, rig.state.DEV_IMG.end(),
                           [](std::uint8_t b) { return b == 0; }),
               "DEV_IMG past the map stays 0");
}

}  // namespace
}  // namespace zarvo::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zarvo::fuzz::FuzzInput input(data, size);
    zarvo::fuzz::run(input);
    return 0;
}
