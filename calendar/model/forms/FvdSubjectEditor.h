// Typing an appointment's subject straight into its box: a one-line memo over
// the box's title, writing each change through the subject setter.
#pragma once
#include <QPlainTextEdit>

class TvdApptDrawItem;
class TvdAppointment;

class TImmediateSubjectEditor : public QPlainTextEdit {
public:
    TImmediateSubjectEditor(QWidget* grid, int height);
    void SetDrawItem(TvdApptDrawItem* piece);
    // None, or an appointment without a grid, hides the editor.
    void SetAppointment(TvdAppointment* appointment);
    TvdAppointment* Appointment() const { return FAppointment; }

private:
    void WriteSubject();
    TvdAppointment* FAppointment = nullptr;
    TvdApptDrawItem* FPiece = nullptr;
    bool FFilling = false;
};
