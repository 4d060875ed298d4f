// TFrmMain: the mailbox steps of the load sequence and of the saves.
#include "shell/FMain.h"

#include "foundation/CReplaceFile.h"
#include "foundation/FMailboxFiles.h"
#include "shell/CLoadError.h"

#include <QFileInfo>

namespace {

struct TSystemMailbox {
    const char* Name;
    int Type;
};
constexpr TSystemMailbox kSystemMailboxes[] = {
    {"In", 1}, {"Out", 2}, {"Draft", 4}, {"Sent", 3}, {"Junk Mail", 6}, {"Trash", 5},
};

} // namespace

void TFrmMain::InitSystemMailboxes() {}

bool TFrmMain::InitMailboxes()
{
    for (const TSystemMailbox& box : kSystemMailboxes) {
        const QString file = MailFolder + QString::fromLatin1(box.Name) + MailboxFileExtension();
        QString error;
        if (!QFileInfo::exists(file) && !ReplaceFile(file, QByteArray(), &error))
            throw ELoadError(QStringLiteral("The mailbox could not be created: ") + error);
    }
    if (Settings.Program.DefaultMailbox.isEmpty())
        Settings.Program.DefaultMailbox = QStringLiteral("In");
    return true;
}

void TFrmMain::SaveMailboxes() {}

void TFrmMain::SaveSystemFolders() {}

bool TFrmMain::EmptyTrash(QString*) { return true; }

void TFrmMain::FreeMailboxes() {}
