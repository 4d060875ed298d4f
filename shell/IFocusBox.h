// The frame's quick-search box as the message list's quick searches write
// it ("From This Sender" and the like). The box binds itself while it lives.
#pragma once
#include <QString>

class IFocusBox {
public:
    virtual ~IFocusBox() = default;
    // Replaces the box's text, which starts the filter as typing would.
    virtual void ReplaceFocusText(const QString& text) = 0;
    // DisplayFocus: the box text when it filters, empty for a command or none.
    virtual QString DisplayFocus() const = 0;
};

// None while the frame has no box.
IFocusBox* FocusBox();
IFocusBox* SetFocusBox(IFocusBox* box);
