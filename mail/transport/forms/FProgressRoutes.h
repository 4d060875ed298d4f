// "Show Error Log" (F12, the menu item, the frame's progress bar): shows the
// progress window, or hides it when that menu item is clicked while it shows.
#pragma once
#include "shell/CCommandRouter.h"

#include <functional>

class TFormUiServices;
class TFrmErrorsForm;

class TProgressRoutes {
public:
    // window: the progress window, made on first use; none without a frame.
    TProgressRoutes(TCommandRouter& router, TFormUiServices& ui, std::function<TFrmErrorsForm*()> window);

private:
    TCommandRoutes FRoutes;
};
