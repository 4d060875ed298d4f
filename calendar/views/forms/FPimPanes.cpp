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

TFrmNotes* TPimPanes::NotesPane() const
{
    return static_cast<TFrmNotes*>(FNotesPane.data());
}

TFrmDiaries* TPimPanes::DiariesPane() const
{
    return static_cast<TFrmDiaries*>(FDiariesPane.data());
}

QWidget* TPimPanes::CreatePimPane(int section, TFrmApp& frame)
{
    if (section == ssNotes) {
        auto* pane = new TFrmNotes(FPim, frame.Main().Settings.Skin);
        FNotesPane = pane;
        // The side bars exist once the frame has placed its panes.
        QTimer::singleShot(0, pane, [&frame, &pim = FPim] {
            for (TFrmSidebar* bar : frame.findChildren<TFrmSidebar*>())
                bar->OnNewNote = [&pim] { pim.NewNote(); };
        });
        return pane;
    }
    if (section == ssDiary) {
        auto* pane = new TFrmDiaries(FPim, frame.Main().Settings.Skin);
        FDiariesPane = pane;
        QTimer::singleShot(0, pane, [&frame, &pim = FPim] {
            for (TFrmSidebar* bar : frame.findChildren<TFrmSidebar*>())
                bar->OnNewDiary = [&pim] { pim.NewDiary(); };
        });
        return pane;
    }
    return nullptr;
}

void TPimPanes::ClosePanes()
{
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
