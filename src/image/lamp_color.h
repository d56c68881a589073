// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zarvo {

// Colours of a lamp: what a lamp field shows for an image, and what the window paints.
enum class LampColor { Gray, Green, Red, Yellow };

}  // namespace zarvo
