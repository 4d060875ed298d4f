// The address books' "Insert Addresses" picker for a free-text box: the
// contacts' window, which the automation's address completion opens for a
// memo. The contacts' unit implements it; app/ binds it. Until then the
// picker opens nothing.
#pragma once

class QPlainTextEdit;
class QWidget;

class IAddressPicker {
public:
    virtual ~IAddressPicker() = default;
    // Shows the picker (made once, owned by owner) with the memo as its
    // target, placed under the control; the caller does not wait for it.
    virtual void ShowAddressPicker(QWidget* owner, QPlainTextEdit* memo, QWidget* control) = 0;
};

// The bound picker, or null.
IAddressPicker* AddressPicker();
IAddressPicker* SetAddressPicker(IAddressPicker* picker);
