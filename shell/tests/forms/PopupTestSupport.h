// Pop-up windows in tests: they hold the mouse and keys without being modal,
// so the modal helpers do not see them.
#pragma once
#include "shell/tests/forms/FormsTestSupport.h"

namespace FormsTest {

// Runs act on the pop-up window as soon as one shows.
inline void WhenPopup(const std::function<void(QWidget*)>& act)
{
    WhenFound([] { return QApplication::activePopupWidget(); }, act);
}

} // namespace FormsTest
