#pragma once

#include "link/exchange_view.h"

namespace zarvo {

class Dialogs;
class Exchange;
class FieldBindings;
class MainWindow;

// The window as the exchange sees it: the field bindings for display and collection, the
// panel strip, the indication routines, the lamp ONLINE, the bar LOAD_BAR, the field SENDADR
// and the message boxes.
class WindowView : public ExchangeView {
public:
    // `exchange` is read only when the panels are fitted (its module count and link state),
    // so it may be constructed after this view.
    WindowView(MainWindow& window, FieldBindings& fields, Dialogs& dialogs,
               const Exchange& exchange);

    void CollectImage(Image& image) override;
    void ShowImage(const Image& image) override;
    void FitModulePanels() override;
    bool GrayIdleModules(const Image& image) override;
    void ClearIndication() override;
    void setOnlineLamp(LampColor color) override;
    int loadBarPosition() const override;
    void setLoadBarPosition(int position) override;
    QString slaveAddressText() const override;
    void showMessage(MessageKind kind, const QString& text, const QString& informative) override;

private:
    MainWindow& window_;
    FieldBindings& fields_;
    Dialogs& dialogs_;
    const Exchange& exchange_;
};

}  // namespace zarvo
