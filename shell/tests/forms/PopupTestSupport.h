// Pop-up windows in tests: they hold the mouse and keys without being modal,
// so the modal helpers do not see them.
#pragma once
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace FormsTest {

// Runs act on the pop-up window as soon as one shows.
inline void WhenPopup(const std::function<void(QWidget*)>& act)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll] {
        if (QWidget* popup = QApplication::activePopupWidget())
            act(popup);
        else
            QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

} // namespace FormsTest
