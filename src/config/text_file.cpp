// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/text_file.h"

#include <QSaveFile>

namespace zarvo {

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString& error) {
    QSaveFile file(path);
    // No writing in place where the folder allows no new file: that would cut the old file
    // before the new bytes are out.
    file.setDirectWriteFallback(false);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    error = file.errorString();
    return false;
}

}  // namespace zarvo
