// SPDX-License-Identifier: GPL-3.0-or-later
// Display refresh and collection on the real window, offscreen:
//   a refresh in which every control changes, one in which none does, and one collection.
#include <benchmark/benchmark.h>
#include <QApplication>

#include "image/register_image.h"
#include "ui/bindings/field_bindings.h"
#include "ui/window/main_window.h"

namespace zarvo {
namespace {

// Two images that differ in every field, so that showing one after the other changes every
// control: lamps swap colours, boxes and buttons flip, lists, texts and the version change.
Image alternateImage(int variant) {
    const bool a = variant == 0;
    Image image{};
    for (int k = 0; k < MODULE_COUNT; ++k) {
        setRegisterValue(image, CONFIG_REG(k),
                         a ? 0x0101 : static_cast<std::uint16_t>(0x3EC2 | (k == 0 ? 0x8000 : 0)));
        if (k == 0 && a) image[highByteOf(CONFIG_REG(0))] |= 0x40;
        setRegisterValue(image, FAULT_REG(k), a ? 0 : 0x01FF);
        setRegisterValue(image, INPUT_REG(k), a ? 0x331F : 0);
        setRegisterValue(image, OUTPUT_REG(k), a ? 0x0F03 : 0);
        for (int reg : {DELAY_ON_1(k), DELAY_OFF_1(k), DELAY_ON_2(k), DELAY_OFF_2(k)})
            setRegisterValue(image, reg, a ? 1 : 2);
        setRegisterValue(image, START_MASK_REG(k), a ? 0x0555 : 0x02AA);
        setRegisterValue(image, BLOCK_MASK_REG(k), a ? 0x0155 : 0x02AA);
    }
    setRegisterValue(image, RUN_CMD_REG, a ? CMD_ON : CMD_OFF);
    for (int reg = NET_ADDRESS_REG; reg <= PANEL_REG; ++reg)
        setRegisterValue(image, reg, a ? 1 : 2);
    setRegisterValue(image, FIRMWARE_REG, a ? 0x0305 : 0x0306);
    return image;
}

struct Fixture {
    MainWindow window;
    FieldBindings bindings{window};
    const Image images[2] = {alternateImage(0), alternateImage(1)};

    Fixture() {
        window.show();
        QApplication::processEvents();
    }
};

// Made by main after the application object and destroyed before it: a window must not
// outlive the application.
Fixture* current = nullptr;

Fixture& fixture() {
    return *current;
}

void BM_ShowImageEveryValueChanged(benchmark::State& state) {
    Fixture& f = fixture();
    int i = 0;
    for (auto _ : state) {
        f.bindings.ShowImage(f.images[i ^= 1]);
    }
    QApplication::processEvents();
}
BENCHMARK(BM_ShowImageEveryValueChanged)->Unit(benchmark::kMicrosecond);

// The same with the repaint that the event loop does afterwards.
void BM_ShowImageEveryValueChangedAndPaint(benchmark::State& state) {
    Fixture& f = fixture();
    int i = 0;
    for (auto _ : state) {
        f.bindings.ShowImage(f.images[i ^= 1]);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ShowImageEveryValueChangedAndPaint)->Unit(benchmark::kMicrosecond);

void BM_ShowImageNothingChanged(benchmark::State& state) {
    Fixture& f = fixture();
    f.bindings.ShowImage(f.images[0]);
    QApplication::processEvents();
    for (auto _ : state) {
        f.bindings.ShowImage(f.images[0]);
    }
}
BENCHMARK(BM_ShowImageNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_CollectImage(benchmark::State& state) {
    Fixture& f = fixture();
    f.bindings.ShowImage(f.images[0]);
    Image set = f.images[0];
    for (auto _ : state) {
        f.bindings.CollectImage(set);
        benchmark::DoNotOptimize(set);
    }
}
BENCHMARK(BM_CollectImage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zarvo

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zarvo::Fixture fixture;
    zarvo::current = &fixture;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
