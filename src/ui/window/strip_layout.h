// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zarvo {

// Geometry of the panel strip. The panels' widths are the only layout state; left edges,
// tops and heights are set by every placing.
constexpr int PANEL_TOP = 2;
constexpr int PANEL_HEIGHT = 696;
constexpr int PANEL_GAP = 3;
constexpr int COLLAPSED_WIDTH = 8;
constexpr int CTRL_WIDTH = 128;
constexpr int DEV_WIDTH = 256;
constexpr int MIN_OUTER_HEIGHT = 600;
constexpr int STRIP_PANEL_COUNT = 11;  // CTRL and DEV_0 .. DEV_9

}  // namespace zarvo
