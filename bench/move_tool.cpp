// The controller's "Move" of a whole selection, timed by move.sh:
//   move_tool HOME LINKS
// loads the program's controller over the data folder in HOME (its "Source"
// folder written by the script), links the first LINKS messages into New
// Mail, selects every row of Source in the message list and moves them to
// "Target" with MoveSelected. Prints the move's wall time in seconds (the
// indexes saved included).
#include "mail/model/CMailbox.h"
#include "mail/model/IMailStoreHost.h"
#include "mail/model/IMailTreeHost.h"
#include "mail/ui/CIndexRows.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/FIndex.h"
#include "platform/CRegistry.h"
#include "shell/CMainStoreHost.h"
#include "shell/FMain.h"
#include "shell/IMailFrame.h"
#include "shell/IMailStore.h"
#include "shell/tests/support/CRecordingShellServices.h"
#include "shell/tests/support/CRecordingUiServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

namespace {

int Live(TtwMailbox* mailbox)
{
    int n = 0;
    for (const TIndexItem* item : mailbox->Items)
        n += item->Deleted ? 0 : 1;
    return n;
}

int Move(TFrmMain& main, int links)
{
    IMailStore& store = *main.MailStore();
    TtwMailbox* source = store.FindMailbox(QStringLiteral("Source"));
    TtwMailbox* target = store.CreateMailbox(QStringLiteral("Target"));
    TtwMailbox* newMail = store.SystemMailbox(mtNewMail);
    if (!source || !target || !newMail || !source->EnsureIndexLoaded() || !newMail->EnsureIndexLoaded())
        return 1;
    for (int i = 0; i < links && i < source->Items.size(); ++i)
        newMail->AddLinkedItem(source->Items[i], source);
    TFrmIndex list(main.MailFrame());
    list.SetLocalTree(&store.LocalTree());
    TMailController controller(main.MailFrame());
    controller.SetMessageList(&list, nullptr);
    if (!controller.OpenMailbox(source, false))
        return 1;
    const int count = Live(source);
    for (TIndexItem* item : source->Items)
        if (TIndexRow* row = list.GetTreeItem(item))
            row->Selected = true;
    QElapsedTimer clock;
    clock.start();
    const bool moved = controller.MoveSelected(target) && source->SaveIndex() && target->SaveIndex() && newMail->SaveIndex();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    controller.SetMessageList(nullptr, nullptr);
    if (!moved || Live(target) != count || Live(source) != 0) {
        std::fprintf(stderr, "moved %d of %d\n", Live(target), count);
        return 1;
    }
    std::printf("%.3f\n", seconds);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s HOME LINKS\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString home = QString::fromLocal8Bit(argv[1]);
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")));
    TRegistry::SetStoreFile(home + QStringLiteral("/config/sorla/registry.ini"));
    QDir().mkpath(home + QStringLiteral("/start"));
    TRecordingUiServices ui;
    TRecordingShellServices services;
    TFrmMain main(ui, services.Bind(), {{QStringLiteral("/nosplash")}, home + QStringLiteral("/sorla"), home + QStringLiteral("/start/")});
    TScopedBinding<SetMailStoreHost> storeHost(&main.StoreHost());
    TScopedBinding<SetMailTreeHost> treeHost(&main.StoreHost());
    main.FormCreate();
    main.LoadApp();
    if (main.LoadFailed)
        return 1;
    main.TimerEvents()->stop();
    const int status = Move(main, atoi(argv[2]));
    main.QuitWithoutSaving = true;
    return status;
}
