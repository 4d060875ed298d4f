// The side bar's notes (section 2) and diary panes over the calendar data,
// each side bar's "New" button tied to them; and the file asked for the
// calendar's and the task list's exports.
#pragma once
#include <QPointer>
#include <QString>

class QWidget;
class TFrmApp;
class TFrmDiaries;
class TFrmNotes;
class TPimController;

class TPimPanes {
public:
    explicit TPimPanes(TPimController& pim) : FPim(pim) {}
    virtual ~TPimPanes() = default;

    TFrmNotes* NotesPane() const;
    TFrmDiaries* DiariesPane() const;

protected:
    // The pane of the section; none for another section.
    QWidget* CreatePimPane(int section, TFrmApp& frame);
    void ClosePanes();

private:
    TPimController& FPim;
    QPointer<QWidget> FNotesPane;
    QPointer<QWidget> FDiariesPane;
};

// The export's file in the program's save dialog, from the folder; empty on Cancel.
QString AskCalendarExportFile(QWidget* parent, bool tasks, const QString& folder);
