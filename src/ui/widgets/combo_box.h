#pragma once

#include <QComboBox>

namespace zarvo {

// A drop-down list whose text cannot be edited. isDroppedDown() is the open-list guard: while
// the operator has the list open, the display must not change its selection and the
// collection must not take it.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);

    // True while the popup list is shown.
    bool isDroppedDown() const;
};

}  // namespace zarvo
