/*
 * Carries out the start-up steps on the windowed side, making the hint window itself and leaving
 * other objects to the bound creators.
 */
#include "shell/forms/FStartupKit.h"

#include "shell/forms/FApp.h"
#include "shell/forms/FHint.h"
#include "shell/forms/FUiServices.h"

#include <QApplication>

TWindowStartupKit::TWindowStartupKit(TFormUiServices& ui) : FUi(ui) {}

void TWindowStartupKit::InitApplication(const QString& title)
{
    QCoreApplication::setApplicationName(title);
}

void TWindowStartupKit::Create(TStartupObject object)
{
    // The frame is made when the controller is bound.
    if (object == TStartupObject::Hint && !FrmHint())
        new TFrmHint(FUi.Frame());
    // An object without a creator is passed over silently; a hint may have one too, run after its
    // window is made.
    const auto creator = Creators.find(object);
    if (creator != Creators.end() && creator->second)
        creator->second();
}

void TWindowStartupKit::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TWindowStartupKit::HideApplicationWindow()
{
    FUi.FreeSplash();
}
