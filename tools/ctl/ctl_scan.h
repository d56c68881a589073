// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zarvo::ctl {

struct Request;

// `scan`: each parity and speed asked, each address with a short read of the module count and
// the firmware. Without --timeout in two passes: a fast one waiting only as long as a prompt
// controller takes, then a slow one, for a controller up to SLOW_CONTROLLER_MS late, over the
// addresses whose requests were followed by anything at all on the line.
int scan(const Request& request);

}  // namespace zarvo::ctl
