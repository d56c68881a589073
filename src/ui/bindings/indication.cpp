// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bindings/indication.h"

#include "image/list_items.h"
#include "ui/window/control_panel.h"
#include "ui/window/main_window.h"
#include "ui/window/module_panel.h"

namespace zarvo {

void ClearIndication(ControlPanel& ctrl, const ModulePanels& modules) {
    ctrl.setLinkLamp(LampColor::Yellow);
    ctrl.setRunLamp(LampColor::Gray);
    ctrl.clearVersion();
    for (ModulePanel* module : modules) module->grayOutputsAndInputs();
    // Index 0 is the master unit, so this one panel is asked to gray the relays and command-signal
    // lamps.
    modules[0]->grayMasterLamps();
    for (ModulePanel* module : modules) module->grayState();
    ctrl.setLoadBar(0);
}

void ClearIndication(MainWindow& window) {
    ClearIndication(*window.CTRL, window.DEV);
}

bool GrayIdleModules(const ModulePanels& modules, const Image& image) {
    bool usedModuleGray = false;
    for (int k = 0; k < MODULE_COUNT; ++k) {
        ModulePanel& module = *modules[k];
        const bool idle = driveTypeCodeOf(image, k) == 0;
        // Idle modules that are gray already are passed over, so repeated calls with the same
        // image do their graying once.
        if (idle && !module.outputsGray()) {
            module.grayOutputsAndInputs();
            if (k != 0) module.grayState();
        }
        // A used module is reported here, not recoloured. If module 0 is in use but gray and
        // module 2 is idle but coloured, 2 is grayed and the result is true because of 0; an idle
        // module never makes it true.
        if (!idle && module.outputsGray()) usedModuleGray = true;
    }
    return usedModuleGray;
}

bool GrayIdleModules(MainWindow& window, const Image& image) {
    return GrayIdleModules(window.DEV, image);
}

}  // namespace zarvo
