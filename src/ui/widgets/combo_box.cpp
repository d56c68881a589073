#include "ui/widgets/combo_box.h"

#include <QAbstractItemView>

namespace zarvo {

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) { setEditable(false); }

// The view lives in the popup window; it is visible exactly while the popup is shown,
// however the popup was closed (choice, Escape, a click elsewhere).
bool ComboBox::isDroppedDown() const { return view() && view()->isVisible(); }

}  // namespace zarvo
