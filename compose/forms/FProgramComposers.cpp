/*
 * Makes the program's compose windows and keeps track of those still open. Both OpenComposer and
 * CreateComposer go through MakeComposer, which adds the menu item, runs the Made hook and lists
 * the window. The list holds QPointers, which turn null when a window is deleted, so readers skip
 * the null ones.
 */
#include "compose/forms/FProgramComposers.h"

#include "compose/CFileMessage.h"
#include "compose/forms/FCompose.h"
#include "compose/forms/FComposerWindow.h"
#include "compose/forms/FProgramComposer.h"

#include <QAction>

TProgramComposers::TProgramComposers(TFrmMain& main, TComposeServices& services, TTextLists& lists,
                                     TtwTemplates& templates, THooks hooks)
    : FMain(main), FServices(services), FLists(lists), FTemplates(templates), FHooks(std::move(hooks))
{
}

TProgramComposers::~TProgramComposers()
{
    // Windows already gone are null here, and deleting null does nothing.
    for (const QPointer<TFrmCompose>& window : std::as_const(FComposers))
        delete window.data();
}

TFrmCompose* TProgramComposers::MakeComposer()
{
    TFrmCompose* window = MakeProgramComposer(FMain, FServices, FLists, FTemplates);
    AddWindowMenuItem(*window);
    if (FHooks.Made)
        FHooks.Made(*window);
    // Drops the entries of deleted windows before adding, so the list doesn't grow with each one
    // closed. The Made hook has run by now, so a hook calling Composers won't find the new window.
    FComposers.removeAll(nullptr);
    FComposers << window;
    return window;
}

void TProgramComposers::AddWindowMenuItem(TFrmCompose& window)
{
    // A QPointer, because the action may be deleted before the window; later caption changes are
    // then ignored.
    QPointer<QAction> item =
        FHooks.AddWindowItem ? FHooks.AddWindowItem(&window, WindowMenuItemCaption(window.windowTitle())) : nullptr;
    if (!item)
        return;
    window.OnCaption = [item](const QString& caption) {
        if (item)
            item->setText(WindowMenuItemCaption(caption));
    };
}

TFrmCompose* TProgramComposers::OpenComposer(const TComposeRequest& request)
{
    TFrmCompose* window = MakeComposer();
    ShowComposeRequest(*window, request);
    return window;
}

QList<TFrmCompose*> TProgramComposers::Composers() const
{
    QList<TFrmCompose*> open;
    for (const QPointer<TFrmCompose>& window : FComposers)
        if (window)
            open << window.data();
    return open;
}

IComposerWindow* TProgramComposers::CreateComposer()
{
    // The window is still hidden; the caller fills and shows it through the interface.
    return TComposerWindow::Of(MakeComposer());
}

QList<IComposerWindow*> TProgramComposers::OpenComposers() const
{
    QList<IComposerWindow*> open;
    for (TFrmCompose* window : Composers())
        if (TComposerWindow* composer = TComposerWindow::Of(window))
            open << composer;
    return open;
}

bool TProgramComposers::CloseComposers()
{
    // Stops at the first window that refuses: with three open and the second refusing, the first
    // has been closed and the third is never asked.
    for (TFrmCompose* window : Composers())
        if (!window->CloseForProgram())
            return false;
    return true;
}
