// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/register_image.h"

#include <algorithm>
#include <cstring>

namespace zarvo {

// Compares and copies images by a leading byte count, which must lie between 0 and IMAGE_SIZE to
// stay inside the arrays.
bool imagesEqual(const Image& a, const Image& b, int length) {
    return std::memcmp(a.data(), b.data(), static_cast<std::size_t>(length)) == 0;
}

void copyImage(Image& to, const Image& from, int length) {
    std::copy_n(from.begin(), length, to.begin());
}

}  // namespace zarvo
