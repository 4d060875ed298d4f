// The compose windows the running program opens, as the mail controller's
// composers: each made for the program with its item in the frame's
// "&Window" menu following its caption, kept while it lives, all closed
// when the program asks (one that refuses keeps the rest open).
#pragma once
#include "shell/IComposerService.h"

#include <QList>
#include <QPointer>
#include <functional>

class QAction;
class QObject;
class TComposeServices;
class TFrmCompose;
class TFrmMain;
class TTextLists;
class TtwTemplates;
struct TComposeRequest;

class TProgramComposers final : public IComposerService {
public:
    struct THooks {
        // The window's menu item, going with the window; none without a menu.
        std::function<QAction*(QObject* window, const QString& caption)> AddWindowItem;
        // Runs for each window made, before it is shown.
        std::function<void(TFrmCompose&)> Made;
    };

    TProgramComposers(TFrmMain& main, TComposeServices& services, TTextLists& lists, TtwTemplates& templates,
                      THooks hooks);
    // The windows work on the controller's objects: they go with it.
    ~TProgramComposers() override;
    TProgramComposers(const TProgramComposers&) = delete;
    TProgramComposers& operator=(const TProgramComposers&) = delete;

    // A new compose window filled from the request and shown.
    TFrmCompose* OpenComposer(const TComposeRequest& request);
    // The open compose windows, oldest first.
    QList<TFrmCompose*> Composers() const;
    // False when a window refused to close.
    bool CloseComposers();

    IComposerWindow* CreateComposer() override;
    QList<IComposerWindow*> OpenComposers() const override;

private:
    // A registered compose window, not yet shown.
    TFrmCompose* MakeComposer();
    // Its caption cut to 60 characters, the item brings the window up.
    void AddWindowMenuItem(TFrmCompose& window);

    TFrmMain& FMain;
    TComposeServices& FServices;
    TTextLists& FLists;
    TtwTemplates& FTemplates;
    THooks FHooks;
    QList<QPointer<TFrmCompose>> FComposers;
};
