#include "ui/window_view.h"

#include <QLineEdit>
#include <QProgressBar>

#include "link/exchange.h"
#include "ui/dialogs.h"
#include "ui/field_bindings.h"
#include "ui/indication.h"
#include "ui/main_window.h"
#include "ui/widgets/lamp.h"

namespace zarvo {

WindowView::WindowView(MainWindow& window, FieldBindings& fields, Dialogs& dialogs,
                       const Exchange& exchange)
    : window_(window), fields_(fields), dialogs_(dialogs), exchange_(exchange) {}

void WindowView::CollectImage(Image& image) {
    fields_.CollectImage(image);
}

void WindowView::ShowImage(const Image& image) {
    fields_.ShowImage(image);
}

void WindowView::FitModulePanels() {
    window_.FitModulePanels(moduleCountOf(exchange_.DEV_IMG), exchange_.LINK_CNT == 0);
}

bool WindowView::GrayIdleModules(const Image& image) {
    return zarvo::GrayIdleModules(window_, image);
}

void WindowView::ClearIndication() {
    zarvo::ClearIndication(window_);
}

void WindowView::setOnlineLamp(LampColor color) {
    window_.CTRL->ONLINE->setColor(color);
}

int WindowView::loadBarPosition() const {
    return window_.CTRL->LOAD_BAR->value();
}

void WindowView::setLoadBarPosition(int position) {
    window_.CTRL->LOAD_BAR->setValue(position);
}

QString WindowView::slaveAddressText() const {
    return window_.CTRL->SENDADR->text();
}

void WindowView::showMessage(MessageKind kind, const QString& text, const QString& informative) {
    dialogs_.message(kind, text, informative);
}

}  // namespace zarvo
