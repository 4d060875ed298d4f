/*
 * Creates the note and diary windows on the controller's request and keeps guarded pointers to
 * them. A window may be destroyed on its own, which leaves a null entry that is skipped when
 * listing and dropped at the next opening. On destruction the windows that remain are detached and
 * then deleted.
 */
#include "calendar/views/forms/FPimWindows.h"

#include "calendar/views/CPimController.h"
#include "calendar/views/forms/FDiary.h"
#include "calendar/views/forms/FNote.h"

#include <QLayout>

TPimWindows::TPimWindows(TPimController& pim) : FPim(pim)
{
    FPim.SetWindows(this);
}

TPimWindows::~TPimWindows()
{
    // The controller must stop using this object before the windows go.
    FPim.SetWindows(nullptr);
    for (const QPointer<QWidget>& window : FWindows) {
        // A cast of null gives null and deleting null does nothing, so entries of windows already
        // gone pass through unharmed.
        if (auto* note = dynamic_cast<TFrmNote*>(window.data()))
            note->Detach();
        else if (auto* diary = dynamic_cast<TFrmDiary*>(window.data()))
            diary->Detach();
        delete window.data();
    }
}

INoteWindow* TPimWindows::OpenNoteWindow(TtwNote& note, QObject* parent)
{
    auto* window = new TFrmNote(FPim, qobject_cast<QWidget*>(parent));
    FWindows.removeAll(nullptr);
    FWindows << window;
    window->LoadNote(note);
    // A host with a layout takes the note into it; without one, the note is given the host's
    // present area.
    if (window->Embedded) {
        if (QWidget* host = window->parentWidget(); host && host->layout())
            host->layout()->addWidget(window);
        else if (host)
            window->setGeometry(host->rect());
    }
    window->show();
    // What the user types next belongs in the note just opened.
    window->raise();
    window->activateWindow();
    window->MemoNote->setFocus();
    return window;
}

IDiaryWindow* TPimWindows::OpenDiaryWindow(TtwDiary& entry)
{
    auto* window = new TFrmDiary(FPim);
    FWindows.removeAll(nullptr);
    FWindows << window;
    window->LoadDiary(entry);
    window->show();
    return window;
}

QList<TFrmNote*> TPimWindows::NoteWindows() const
{
    QList<TFrmNote*> result;
    for (const QPointer<QWidget>& window : FWindows)
        if (auto* note = dynamic_cast<TFrmNote*>(window.data()))
            result << note;
    return result;
}

QList<TFrmDiary*> TPimWindows::DiaryWindows() const
{
    QList<TFrmDiary*> result;
    for (const QPointer<QWidget>& window : FWindows)
        if (auto* diary = dynamic_cast<TFrmDiary*>(window.data()))
            result << diary;
    return result;
}
