#pragma once

#include <QString>
#include <vector>

#include "image/register_image.h"

namespace zarvo::ctl {

struct Request;

// One change of the controller's state between two polls, in zarvo-dat's words:
// "ГЛОР-01 / Выход 1: выкл. → вкл.".
// This stands in for the window's journal until that lives in the core: the same lines are
// then made by the journal's own entries.
std::vector<QString> stateChanges(const Image& before, const Image& after);

// `watch`: polls the controller like the window until SIGINT or SIGTERM and prints every
// change of its state (lamps, faults, inputs, module count, firmware, run command) and every
// loss and return of the link, one time-stamped line each, also into `--journal FILE`.
int watch(const Request& request);

}  // namespace zarvo::ctl
