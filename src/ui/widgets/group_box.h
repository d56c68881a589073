// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>

namespace zarvo {

// A framed container whose caption sits in the top line of its frame, 8 px from the left:
// the frame begins half a caption height down, so controls placed 16 px below the top are
// inside it whatever the style would do with a title.
class GroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit GroupBox(const QString& title, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zarvo
