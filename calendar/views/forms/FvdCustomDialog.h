// The calendar family's dialog components: each wraps a modal form that
// exists only while Execute shows it, with events before and after.
#pragma once
#include "calendar/model/CvdColors.h"

#include <QFont>
#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

class TvdCustomDialog {
public:
    explicit TvdCustomDialog(QWidget* owner = nullptr);
    virtual ~TvdCustomDialog();
    TvdCustomDialog(const TvdCustomDialog&) = delete;
    TvdCustomDialog& operator=(const TvdCustomDialog&) = delete;

    TColor Color = clBtnFace;
    QFont Font;
    QString Caption;
    int Height = 400;
    int Width = 400;
    std::function<void(TvdCustomDialog*, QDialog*)> OnBeforeDialogOpen;
    std::function<void(TvdCustomDialog*, QDialog*)> OnAfterDialogClose;
    std::function<void(TvdCustomDialog*, bool& allow)> OnBeforeExecute;
    std::function<void(TvdCustomDialog*, QDialog*)> OnAfterExecute;

    // The form while it is shown, else none.
    QDialog* Form() const { return FForm.get(); }
    // True when the form closed with OK.
    virtual bool Execute();

protected:
    virtual std::unique_ptr<QDialog> CreateForm(QWidget* owner) = 0;
    virtual void DoBeforeDialogOpen();
    virtual void DoAfterDialogClose();
    virtual void DoBeforeExecute(bool& allow);
    virtual void DoAfterExecute();
    // Makes the form with the dialog's face, size and caption (an empty one
    // only when asked), shows it modally, runs the after-execute step on OK
    // when asked, and frees it.
    bool ShowForm(bool emptyCaption, bool afterExecute);

private:
    QWidget* FOwner;
    std::unique_ptr<QDialog> FForm;
};
