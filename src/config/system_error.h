// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QFileDevice;

namespace zarvo {

// The operating system's reason for a failed call on a file or a device, in Russian words
// (the system's own texts are English), from the error number: "нет такого файла",
// "слишком много уровней символьных ссылок", "нет места на диске". Lower case, without a
// full stop, to follow a name and a colon. An unusual number is named with the system's text.
QString systemErrorText(int error);

// The reason the last failed call of `file` gave, in the words of systemErrorText when it is
// one of the system's own texts (the toolkit passes those on in English), otherwise the
// toolkit's text as it stands.
QString systemErrorText(const QFileDevice& file);

}  // namespace zarvo
