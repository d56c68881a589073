// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace zarvo {

// The operating system's reason for a failed call on a file or a device, in Russian words
// (the system's own texts are English), from the error number: "нет такого файла",
// "слишком много уровней символьных ссылок", "нет места на диске". Lower case, without a
// full stop, to follow a name and a colon. An unusual number is named with the system's text.
QString systemErrorText(int error);

}  // namespace zarvo
