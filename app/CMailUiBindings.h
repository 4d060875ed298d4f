// The mail windows' unit: the folder tree in the side bars' "Folders" section.
#pragma once
#include "app/IBindingUnit.h"

#include <functional>

class QWidget;
class TFormUiServices;
class TFrmApp;

class TMailUiBindings final : public IBindingUnit {
public:
    explicit TMailUiBindings(TFormUiServices& ui);
    ~TMailUiBindings() override;

    void Bind(TFrmMain* main) override;

private:
    TFormUiServices& FUi;
    // The panes of the units bound before this one.
    std::function<QWidget*(int section, TFrmApp& frame)> FOtherPanes;
};
