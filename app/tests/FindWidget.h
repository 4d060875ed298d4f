// Most of the program's widgets have no meta-object of their own: a test
// finds one under a parent by its class.
#pragma once
#include <QWidget>

template <class T>
T* FindWidget(const QWidget& parent)
{
    for (QWidget* w : parent.findChildren<QWidget*>())
        if (auto* found = dynamic_cast<T*>(w))
            return found;
    return nullptr;
}
