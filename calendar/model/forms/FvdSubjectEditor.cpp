/*
 * Lays a plain text box over an appointment's title and stores each change of the text as its
 * subject. SetDrawItem records the painted piece first, since SetAppointment takes the position
 * from it.
 */
#include "calendar/model/forms/FvdSubjectEditor.h"

#include "calendar/model/CvdAppointment.h"
#include "calendar/model/IvdDayView.h"

TImmediateSubjectEditor::TImmediateSubjectEditor(QWidget* grid, int height) : QPlainTextEdit(grid)
{
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    resize(width(), height);
    hide();
    connect(this, &QPlainTextEdit::textChanged, this, [this] { WriteSubject(); });
}

void TImmediateSubjectEditor::SetDrawItem(TvdApptDrawItem* piece)
{
    FPiece = piece;
    SetAppointment(piece ? piece->Appointment : nullptr);
}

void TImmediateSubjectEditor::SetAppointment(TvdAppointment* appointment)
{
    FAppointment = appointment;
    IDayViewGrid* grid = appointment ? appointment->Grid() : nullptr;
    if (!grid) {
        hide();
        return;
    }
    const QRect box = FPiece && FPiece->Appointment == appointment ? FPiece->Rect : appointment->ItemRect;
    const QRect bar = FPiece ? FPiece->BarRect : QRect();
    const int left = bar.isNull() ? box.x() : bar.x() + bar.width();
    // The editor starts right of the bar and keeps the box's right edge: a box from 10 to 110 with
    // a 6-pixel bar at 10 gives left 16 and width 94.
    setGeometry(left, box.y() - 1, box.x() + box.width() - left, grid->ItemLineHeight() + 1);
    // setPlainText emits textChanged, so without the flag loading a subject would write it
    // straight back to the appointment.
    FFilling = true;
    setPlainText(appointment->Subject());
    FFilling = false;
    show();
    setFocus();
    moveCursor(QTextCursor::Start);
}

void TImmediateSubjectEditor::WriteSubject()
{
    if (!FFilling && FAppointment)
        FAppointment->SetSubject(toPlainText());
}
