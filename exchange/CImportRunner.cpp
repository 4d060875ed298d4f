// The runner's shared steps: what the dialog is told, the target mailbox, and
// the mailbox listed again after its file grew.
#include "exchange/CImportRunner.h"

#include "exchange/CImportWriter.h"

#include "foundation/CWorkerThread.h"
#include "foundation/FProcs.h"
#include "foundation/FTavoStream.h"
#include "mail/model/CMailbox.h"
#include "mail/model/CMailboxes.h"

// The folder gets its "/" here when the caller left it out, so later joins can rely on it.
TImportRunner::TImportRunner(TtwMailboxes& tree, const QString& mailFolder, TCancelToken& cancel)
    : Tree(tree), MailFolder(mailFolder.endsWith(u'/') ? mailFolder : mailFolder + u'/'), Cancel(cancel)
{
}

TImportRunner::~TImportRunner() = default;

bool TImportRunner::Canceled() const { return Cancel.IsCanceled(); }

void TImportRunner::ProcessEvents()
{
    if (Callbacks.ProcessEvents)
        Callbacks.ProcessEvents();
}

void TImportRunner::ShowCounter(int count)
{
    if (Callbacks.ShowCounter)
        Callbacks.ShowCounter(count);
}

void TImportRunner::ShowMailbox(const QString& mailbox)
{
    if (Callbacks.ShowMailbox)
        Callbacks.ShowMailbox(mailbox);
}

// Without a callback the answer is No, so a run that cannot ask stops at its first error.
bool TImportRunner::AskContinue(const QString& what)
{
    const QString question = QStringLiteral("Error while importing mailbox: ") + what + QStringLiteral("\r")
                             + QStringLiteral("Continue import?");
    return Callbacks.AskContinue && Callbacks.AskContinue(question);
}

void TImportRunner::ShowError(const QString& text)
{
    if (Callbacks.ShowError)
        Callbacks.ShowError(text);
}

// Creates the mailbox when the path is not found, so callers should check their source first; the
// result can be null.
TtwMailbox* TImportRunner::TargetMailbox(const QString& target)
{
    if (TtwMailbox* found = Tree.FindMailbox(target))
        return found;
    return Tree.CreateMailboxFromPath(target);
}

void TImportRunner::RelistMailbox(TtwMailbox* mailbox, TImportWriter& writer)
{
    // Kept in a constant because the index may be unloaded below: BeginUpdate and EndUpdate must
    // stay paired whatever happens in between.
    const bool listed = writer.IndexWasLoaded();
    if (listed)
        mailbox->BeginUpdate();
    if (!writer.IndexWritten()) {
        // The mark is set before the index is dropped and loaded again, so that this load already
        // finds it and compacts.
        TouchFile(mailbox->GetPath(true) + QStringLiteral(".compress"));
        // The reload runs only if the unload succeeded and the index was loaded before the import;
        // otherwise the rebuilding waits for the next load.
        if (mailbox->IndexLoaded && mailbox->UnloadIndex() && listed)
            mailbox->LoadIndexOrCompress(false);
    }
    if (listed)
        mailbox->EndUpdate();
}

QString TImportRunner::MappedName(const QString& name, const TNameMap* map, int count)
{
    // Only a whole name matches, in any case; a name not in the map comes back unchanged.
    for (int i = 0; i < count; ++i)
        if (name.compare(QLatin1String(map[i].Foreign), Qt::CaseInsensitive) == 0)
            return QLatin1String(map[i].Ours);
    return name;
}

QString ForeignNameComponent(const QString& name)
{
    QString component = name;
    component.replace(u'\\', u'_');
    return CleanedFileName(component);
}
