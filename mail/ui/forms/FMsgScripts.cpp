// Installing the scripts a message carries: the bar " Script(s) attached,
// click here to install..." asks first, then copies each ".tav" part, and
// each stored ".tav" file of the attachments folder, into the scripts folder.
#include "mail/ui/forms/FMsg.h"

#include "foundation/FProcs.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CmsAttachments.h"
#include "mail/ui/CMessageWindowRules.h"
#include "shell/IMailFrame.h"
#include "shell/IUiServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

namespace {

// Finds the scripts a message carries, asks once for all of them and copies them into the scripts
// folder. PnlInstallScriptsClick takes two sources: stored files, which pass through
// InstallScriptFile, and the parts inside the message, whose data goes directly to InstallScript.
// Both paths end in InstallScript, which cleans the name, asks before replacing a file and does
// the writing.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Compares canonical paths, so links and ".." are resolved first; a path that does not exist gives
// an empty string and counts as outside. The added slash keeps "/data/scripts2/a.tav" from
// matching "/data/scripts".
bool Inside(const QString& path, const QString& folder)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !file.isEmpty() && !root.isEmpty() && file.startsWith(root + u'/');
}

} // namespace

void TFrmMsg::BuildInstallScriptsBar()
{
    PnlInstallScripts = new QPushButton(QStringLiteral(" Script(s) attached, click here to install..."), this);
    PnlInstallScripts->setObjectName(QStringLiteral("PnlInstallScripts"));
    PnlInstallScripts->setFlat(true);
    PnlInstallScripts->setCursor(Qt::PointingHandCursor);
    QObject::connect(PnlInstallScripts, &QPushButton::clicked, this, [this] { PnlInstallScriptsClick(); });
    PnlInstallScripts->hide();
}

// Works on names alone and reads no attachment data.
QStringList TFrmMsg::AttachedScripts() const
{
    QStringList names;
    for (const TAttachmentName& name : GetAttachmentList(FOwn))
        names << name.Name;
    return ListScriptsOnly(names);
}

void TFrmMsg::PnlInstallScriptsClick()
{
    if (AttachedScripts().isEmpty())
        return;
    const QString question = QStringLiteral(
        "Attached script(s) are about to be installed!\r\nScripts are powerful tools, install only if you trust the "
        "sender\r\nthat the script will do exactly what you need and no more.\r\n\r\nDo you want to install the "
        "attached script(s)?");
    if (FUi.Ask(question, TMessageKind::Confirmation, pbYes | pbNo | pbCancel, pbNo) != pbYes)
        return;
    // Stored files count only from the attachments folder.
    for (const QString& path : ListScriptsOnly(GetStoredAttachmentList(FOwn)))
        if (Inside(path, FMain.AttachFolder()))
            InstallScriptFile(path);
    // Each part's name is filtered on its own, so a non-empty result means that this very part is
    // a script.
    const TmsAttList& parts = FOwn.Attachments();
    for (int i = 0; i < parts.Count(); ++i)
        if (!ListScriptsOnly({parts.Items(i)->FileName}).isEmpty())
            InstallScript(parts.Items(i)->FileName, parts.Items(i)->Data);
}

// A file already in the scripts folder is reported and left as it is, since installing it would
// mean replacing it with itself. One that cannot be opened is skipped without a message.
void TFrmMsg::InstallScriptFile(const QString& path)
{
    if (Inside(path, FMain.ScriptsFolder())) {
        FUi.ShowMessage(QStringLiteral("The script %1 is already installed!").arg(QFileInfo(path).fileName()),
                               TMessageKind::Error);
        return;
    }
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return;
    InstallScript(QFileInfo(path).fileName(), source.readAll());
}

// The script's file in the scripts folder under a cleaned name, owner-only;
// an existing one goes only when the user says so.
bool TFrmMsg::InstallScript(const QString& name, const QByteArray& data)
{
    // Folders in the given name are dropped before cleaning: "a/b/x.tav" becomes "x.tav".
    const QString fileName = CleanedFileName(QFileInfo(name).fileName());
    const QString folder = FMain.ScriptsFolder();
    if (fileName.isEmpty() || folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QString target = QDir(folder).filePath(fileName);
    if (QFileInfo::exists(target)) {
        const QString question =
            QStringLiteral("A version of script %1 is already installed!\r\nDo you want to overwrite it?").arg(fileName);
        if (FUi.Ask(question, TMessageKind::Confirmation, pbYes | pbNo | pbCancel, pbNo) != pbYes)
            return false;
        // The old file has to go first, because NewOnly below refuses to open an existing one.
        QFile::remove(target);
    }
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    // Set before the first byte is written, so the content does not sit under wider permissions.
    file.setPermissions(kOwnerOnly);
    // A short write removes the file, so no half script stays behind.
    if (file.write(data) != data.size()) {
        file.remove();
        return false;
    }
    return true;
}
