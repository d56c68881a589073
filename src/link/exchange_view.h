#pragma once

#include <QString>

#include "image/register_image.h"

namespace zarvo {

// Colours of a lamp; the RGB values are what the window paints and reads back.
enum class LampColor { Gray, Green, Red, Yellow };

enum class MessageKind { Error, Information, Warning };

// What the exchange asks of the window. The window implements it; the tests use a fake.
class ExchangeView {
public:
    virtual ~ExchangeView() = default;
    // The operator's settings from the controls into `image`.
    virtual void CollectImage(Image& image) = 0;
    // Every control from `image`.
    virtual void ShowImage(const Image& image) = 0;
    // Module panels wide or collapsed after the module count of the device image.
    virtual void FitModulePanels() = 0;
    // Grays the lamps of idle modules; true when a used module's lamps are gray.
    virtual bool GrayIdleModules(const Image& image) = 0;
    // The offline reset of the lamps, the firmware text and the upload bar.
    virtual void ClearIndication() = 0;
    virtual void setOnlineLamp(LampColor color) = 0;
    virtual int loadBarPosition() const = 0;
    virtual void setLoadBarPosition(int position) = 0;
    // Text of the slave address field, read at every send.
    virtual QString slaveAddressText() const = 0;
    // A modal message with OK, and `informative` (if not empty) as its informative text; must
    // not run the exchange from inside (shown without blocking the caller, or the caller guards
    // against re-entry).
    virtual void showMessage(MessageKind kind, const QString& text, const QString& informative) = 0;
};

}  // namespace zarvo
