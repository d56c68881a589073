// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

#include "ui/widgets/kept_pictures.h"

namespace zarvo {

// A drop-down list whose text cannot be edited and whose items are 13 px high when dropped
// down. The mouse wheel steps through the items only while the list has the focus; over any
// other list it scrolls the window, so that scrolling past a drive type does not change it
// (and have it written to the controller).
// It paints by copying a picture the style drew of a list that looks the same (see
// KeptPictures): a refresh that changes many lists draws only the looks not seen before.
// isDroppedDown() is the open-list guard: while the operator has the list open, the display
// must not change its selection and the collection must not take it.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr int ITEM_HEIGHT = 13;

    explicit ComboBox(QWidget* parent = nullptr);

    // True while the popup list is shown.
    bool isDroppedDown() const;
    // Emits popupAboutToShow() first, so that a list read afresh is what drops down.
    void showPopup() override;

signals:
    void popupAboutToShow();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace zarvo
