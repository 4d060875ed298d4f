/*
 * Creates the notes or diary pane for a side-bar section, ties the side bars' "New" buttons to the
 * controller, and asks for the export file. CreatePimPane keeps each pane in a guarded pointer
 * that turns null when the widget is destroyed elsewhere, so the accessors and ClosePanes cope
 * with a pane that is already gone.
 */
#include "calendar/views/forms/FPimPanes.h"

#include "calendar/views/CPimController.h"
#include "calendar/views/forms/FDiaries.h"
#include "calendar/views/forms/FNotes.h"
#include "shell/CPaneLayout.h"
#include "shell/FMain.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FFileDialogs.h"
#include "shell/forms/FSidebar.h"

#include <QFileDialog>
#include <QTimer>

#include <functional>

TFrmNotes* TPimPanes::NotesPane() const
{
    return static_cast<TFrmNotes*>(FNotesPane.data());
}

TFrmDiaries* TPimPanes::DiariesPane() const
{
    return static_cast<TFrmDiaries*>(FDiariesPane.data());
}

namespace {

// The side bars exist once the frame has placed its panes.
void TieSidebars(QWidget* pane, TFrmApp& frame, std::function<void()> TFrmSidebar::*button, std::function<void()> action)
{
    // The zero timer runs on the next pass of the event loop, after the frame has finished placing
    // its panes. With the pane as context, the call is dropped if the pane is destroyed first.
    QTimer::singleShot(0, pane, [&frame, button, action = std::move(action)] {
        for (TFrmSidebar* bar : frame.findChildren<TFrmSidebar*>())
            bar->*button = action;
    });
}

} // namespace

QWidget* TPimPanes::CreatePimPane(int section, TFrmApp& frame)
{
    if (section == ssNotes) {
        auto* pane = new TFrmNotes(FPim, frame.Main().Settings.Skin);
        FNotesPane = pane;
        TieSidebars(pane, frame, &TFrmSidebar::OnNewNote, [&pim = FPim] { pim.NewNote(); });
        return pane;
    }
    if (section == ssDiary) {
        auto* pane = new TFrmDiaries(FPim, frame.Main().Settings.Skin);
        FDiariesPane = pane;
        TieSidebars(pane, frame, &TFrmSidebar::OnNewDiary, [&pim = FPim] { pim.NewDiary(); });
        return pane;
    }
    return nullptr;
}

void TPimPanes::ClosePanes()
{
    // Deleting the widget clears the guarded pointer by itself, so a second call finds null and
    // does nothing.
    delete FNotesPane.data();
    delete FDiariesPane.data();
}

QString AskCalendarExportFile(QWidget* parent, bool tasks, const QString& folder)
{
    QFileDialog dialog(parent);
    dialog.setDirectory(folder);
    dialog.setDefaultSuffix(QStringLiteral("ics"));
    if (tasks)
        SetupExportTasksDialog(&dialog);
    else
        SetupExportCalendarDialog(&dialog);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().constFirst()
                                                                                   : QString();
}
