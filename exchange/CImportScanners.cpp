// Walks of other clients' folder trees: which file goes to which mailbox.
//
// Every name found becomes one safe component of a mailbox path, and the walk
// follows no link to a folder; a linked file is read only when it lies inside
// the folder the walk started from.
#include "exchange/CImportRunner.h"

#include "foundation/CDataPaths.h"
#include "foundation/CWorkerThread.h"
#include "mail/model/CMailbox.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString WithSeparator(const QString& folder)
{
    // An empty folder stays empty, so a mailbox at the top gets no leading "\".
    return folder.isEmpty() || folder.endsWith(u'\\') ? folder : folder + u'\\';
}

// The extension with its dot, from the last dot on; empty without one.
QString ExtensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

bool HasExtension(const QString& name, const char* extension)
{
    return ExtensionOf(name).compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
}

// Both paths are compared with their links resolved, and a path that does not exist resolves to
// empty and counts as outside. The added "/" keeps "/a/mail2/x" from passing as inside "/a/mail".
bool InsideFolder(const QString& path, const QString& root)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    const QString base = QFileInfo(root).canonicalFilePath();
    return !target.isEmpty() && !base.isEmpty() && target.startsWith(base + u'/');
}

} // namespace

// False comes only from visit and ends the walk at every level above, since the nested scans
// return it unchanged. A cancel answers true: the run ends without counting as a failure.
bool TImportRunner::ScanFolder(const QString& folder, const std::function<bool(const QString&, bool)>& visit)
{
    const QDir dir(folder);
    const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                           QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (Canceled())
            break;
        // Links to folders are dropped because they could lead the walk in a circle or out of the
        // tree.
        if (entry.isSymLink() && (entry.isDir() || !InsideFolder(entry.filePath(), ScanRoot)))
            continue;
        if (!visit(entry.fileName(), entry.isDir()))
            return false;
    }
    return true;
}

// Resolves the folder a walk starts from; a level below is a native path
// already (its name may hold "\\"). False when there is nothing to scan.
bool TImportRunner::StartScan(QString& folder, bool topLevel)
{
    // ScanRoot is set once per walk and stays fixed below, as ScanFolder measures linked files
    // against it. A lower level arrives as parent path plus name, so it only needs the "/" that
    // later joins expect.
    if (topLevel || ScanRoot.isEmpty()) {
        folder = DataPaths::ResolveDataPath(folder);
        ScanRoot = folder;
    } else if (!folder.endsWith(u'/')) {
        folder += u'/';
    }
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

// Adds the "\" that the scans put mailbox names behind, then makes the mailbox for the folder
// itself without it: "Old" becomes "Old\", and "Old" is looked up or created. An empty target is
// the top level and needs none.
bool TImportRunner::PrepareTargetFolder(QString& targetFolder)
{
    targetFolder = WithSeparator(targetFolder);
    return targetFolder.isEmpty() || TargetMailbox(targetFolder.chopped(1));
}

// Calls itself for each folder and imports each file without an extension as one mailbox. A
// missing source folder answers true, so the import goes on with what is left.
bool TImportRunner::ScanNetscape(const QString& folder, const QString& targetFolder, bool thunderbird, bool topLevel)
{
    static const TNameMap kTop[] = {{"inbox", "In"}, {"drafts", "Draft"}, {"unsent messages", "Out"}};
    QString source = folder, target = targetFolder;
    if (!StartScan(source, topLevel))
        return true;
    if (!PrepareTargetFolder(target))
        return AskContinue(target);
    return ScanFolder(source, [&](const QString& name, bool isDir) {
        const QString path = source + name;
        if (isDir) {
            // The four characters of ".sbd" come off, so the folder "Work.sbd" lands under the
            // mailbox "Work", the same path that the file "Work" beside it gets.
            const bool sbd = thunderbird && HasExtension(name, ".sbd");
            const QString level = ForeignNameComponent(sbd ? name.chopped(4) : name);
            return ScanNetscape(path, target + level, thunderbird, false);
        }
        // Mailbox files here have no extension; a name with a dot, such as the index "Inbox.msf",
        // is passed over.
        if (!ExtensionOf(name).isEmpty())
            return true;
        // System names are mapped at the top only: "Inbox" becomes "In" there but stays "Inbox" in
        // a subfolder. The 3 is the length of kTop and must change with it.
        const QString mailbox = target + ForeignNameComponent(topLevel ? MappedName(name, kTop, 3) : name);
        ShowMailbox(mailbox);
        return ImportRFCMailbox(path, mailbox, 0);
    });
}

bool TImportRunner::ScanEudora(const QString& folder, const QString& targetFolder, bool topLevel)
{
    QString source = folder, target = targetFolder;
    if (!StartScan(source, topLevel))
        return true;
    if (!PrepareTargetFolder(target))
        return AskContinue(target);
    return ScanFolder(source, [&](const QString& name, bool isDir) {
        const QString path = source + name;
        // A folder without ".fol" answers true and is skipped; "Work.fol" is walked with the
        // target "Work".
        if (isDir)
            return !HasExtension(name, ".fol")
                   || ScanEudora(path, target + ForeignNameComponent(name.chopped(4)), false);
        if (!HasExtension(name, ".mbx"))
            return true;
        // Only the top "out.mbx" goes to "Sent"; one in a subfolder becomes "out" under its own
        // level.
        const bool sent = topLevel && name.compare(QLatin1String("out.mbx"), Qt::CaseInsensitive) == 0;
        const QString mailbox = target + (sent ? QStringLiteral("Sent") : ForeignNameComponent(name.chopped(4)));
        ShowMailbox(mailbox);
        // Mode 1 takes the same path as 0, as only mode 2 switches the repair on.
        return ImportRFCMailbox(path, mailbox, 1);
    });
}

// Unlike the mailbox scans, this one flattens the tree: messages from subfolders at any depth go
// to the same target.
bool TImportRunner::ScanMessageFiles(const QString& folder, const QString& target, bool topLevel,
                                     const char* extension)
{
    QString source = folder;
    if (!StartScan(source, topLevel))
        return true;
    return ScanFolder(source, [&](const QString& name, bool isDir) {
        const QString path = source + name;
        if (isDir)
            return ScanMessageFiles(path, target, false, extension);
        if (!HasExtension(name, extension))
            return true;
        ShowMailbox(target);
        const bool stored = ImportSingleMessage(path, target);
        // Pending input is handled after each file so that a Cancel is seen by ScanFolder before
        // the next entry.
        ProcessEvents();
        return stored || AskContinue(path);
    });
}

bool TImportRunner::ScanPegasus(const QString& folder, const QString& target, bool topLevel)
{
    return ScanMessageFiles(folder, target, topLevel, ".cnm");
}

bool TImportRunner::ScanEML(const QString& folder, const QString& target, bool topLevel)
{
    return ScanMessageFiles(folder, target, topLevel, ".eml");
}
