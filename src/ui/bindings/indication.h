// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "image/register_image.h"

namespace zarvo {

class ControlPanel;
class MainWindow;
class ModulePanel;

using ModulePanels = std::array<ModulePanel*, MODULE_COUNT>;

// The offline reset: `ONLINE` yellow; `PUSK`, every module's `OUT1_k`, `OUT2_k`, `IN1_k` ..
// `IN5_k`, `STATE_k` and the master unit's `RELAY1` .. `RELAY4`, `CS1`, `CS2`, `CU1`, `CU2`
// gray; `VER` empty; `LOAD_BAR` at 0. Settings controls keep what they show. (The exchange
// ends a running upload itself when it calls this.)
void ClearIndication(ControlPanel& ctrl, const ModulePanels& modules);
void ClearIndication(MainWindow& window);

// Grays the outputs and inputs of every idle module (drive type code 0 in `image`) that is
// not grayed yet, and its `STATE_k` for k >= 1; the master unit keeps `STATE_0`, its relays
// and command-signal lamps. A module counts as grayed while its `OUT1_k` is gray. True when
// a used module is grayed: after an outage, the display then has to be painted again.
bool GrayIdleModules(const ModulePanels& modules, const Image& image);
bool GrayIdleModules(MainWindow& window, const Image& image);

}  // namespace zarvo
