/*
 * Puts indication into its "no data" look: ClearIndication does so for the whole window,
 * GrayIdleModules only for modules whose drive type code is 0. The MainWindow overloads just pass
 * on the window's own panels.
 */
#include "ui/indication.h"

#include "image/list_items.h"
#include "ui/control_panel.h"
#include "ui/main_window.h"
#include "ui/module_panel.h"

namespace zarvo {

namespace {

void gray(Lamp* lamp) {
    lamp->setColor(LampColor::Gray);
}

void grayOutputsAndInputs(ModulePanel& module) {
    gray(module.OUT1);
    gray(module.OUT2);
    for (Lamp* lamp : module.IN) gray(lamp);
}

}  // namespace

void ClearIndication(ControlPanel& ctrl, const ModulePanels& modules) {
    ctrl.ONLINE->setColor(LampColor::Yellow);
    gray(ctrl.PUSK);
    ctrl.VER->clear();
    for (ModulePanel* module : modules) grayOutputsAndInputs(*module);
    ModulePanel& master = *modules[0];
    for (Lamp* relay : master.RELAY) gray(relay);
    for (Lamp* lamp : {master.CS1, master.CS2, master.CU1, master.CU2}) gray(lamp);
    for (ModulePanel* module : modules) gray(module->STATE);
    ctrl.LOAD_BAR->setValue(0);
}

void ClearIndication(MainWindow& window) {
    ClearIndication(*window.CTRL, window.DEV);
}

bool GrayIdleModules(const ModulePanels& modules, const Image& image) {
    bool usedModuleGray = false;
    for (int k = 0; k < MODULE_COUNT; ++k) {
        ModulePanel& module = *modules[k];
        const bool idle = driveTypeCodeOf(image, k) == 0;
        // OUT1 stands for the whole module: once it is gray, later calls skip the work, so it must
        // be grayed together with the others.
        if (idle && module.OUT1->color() != LampColor::Gray) {
            grayOutputsAndInputs(module);
            // Module 0 keeps its STATE colour even when idle.
            if (k != 0) gray(module.STATE);
        }
        // A module in use that is still gray is only reported here, not recoloured.
        if (!idle && module.OUT1->color() == LampColor::Gray) usedModuleGray = true;
    }
    return usedModuleGray;
}

bool GrayIdleModules(MainWindow& window, const Image& image) {
    return GrayIdleModules(window.DEV, image);
}

}  // namespace zarvo
