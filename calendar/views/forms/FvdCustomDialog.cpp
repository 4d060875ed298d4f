/*
 * Takes a modal form from creation to disposal. Execute lets OnBeforeExecute refuse, then ShowForm
 * creates and dresses the form and runs it between the open and close events.
 */
#include "calendar/views/forms/FvdCustomDialog.h"

#include "shell/forms/FSkinColours.h"

#include <QDialog>

TvdCustomDialog::TvdCustomDialog(QWidget* owner) : Font(QStringLiteral("Tahoma"), 8), FOwner(owner) {}

TvdCustomDialog::~TvdCustomDialog() = default;

bool TvdCustomDialog::Execute()
{
    bool allow = true;
    DoBeforeExecute(allow);
    if (!allow)
        return false;
    return ShowForm(false, true);
}

bool TvdCustomDialog::ShowForm(bool emptyCaption, bool afterExecute)
{
    // Frees the form on every way out of ShowForm, an exception included. As this happens last,
    // the close and after-execute handlers can still read the form's controls.
    struct TFree {
        std::unique_ptr<QDialog>& Form;
        ~TFree() { Form.reset(); }
    } free{FForm};
    FForm = CreateForm(FOwner);
    FForm->setFont(Font);
    QPalette palette = FForm->palette();
    palette.setColor(QPalette::Window, ToQColor(Color));
    FForm->setPalette(palette);
    FForm->resize(Width, Height);
    // An empty Caption normally leaves the title that CreateForm gave the form.
    if (emptyCaption || !Caption.isEmpty())
        FForm->setWindowTitle(Caption);
    DoBeforeDialogOpen();
    const bool ok = FForm->exec() == QDialog::Accepted;
    DoAfterDialogClose();
    if (ok && afterExecute)
        DoAfterExecute();
    return ok;
}

void TvdCustomDialog::DoBeforeDialogOpen()
{
    if (OnBeforeDialogOpen)
        OnBeforeDialogOpen(this, FForm.get());
}

void TvdCustomDialog::DoAfterDialogClose()
{
    if (OnAfterDialogClose)
        OnAfterDialogClose(this, FForm.get());
}

void TvdCustomDialog::DoBeforeExecute(bool& allow)
{
    if (OnBeforeExecute)
        OnBeforeExecute(this, allow);
}

void TvdCustomDialog::DoAfterExecute()
{
    if (OnAfterExecute)
        OnAfterExecute(this, FForm.get());
}
