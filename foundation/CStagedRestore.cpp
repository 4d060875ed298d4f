/*
 * Stages new files and folders beside the live ones and swaps them in by renames. The Stage
 * methods go through AddTarget, which lists the target in the plan and clears leftovers, and then
 * fill the stage. Commit syncs the stages, rewrites the plan as ready and runs PutInPlace for the
 * targets of Now. FinishStagedRestore reads the same plan in a later run and either swaps or
 * clears, so the plan is the only state that passes between runs. It must name a stage before the
 * stage exists, and say ready only after the stages are on disk.
 */
#include "foundation/CStagedRestore.h"

#include "foundation/CFileCopy.h"
#include "foundation/CFolderTree.h"
#include "foundation/CReplaceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kPlanName = QStringLiteral("restore.plan");
// ReadPlan takes a plan as ready only when the first line equals this and the second equals
// kReady; with anything else the stages are dropped, not swapped in.
const QByteArray kPlanHead = "Sorla restore plan";
const QByteArray kReady = "state=ready";
const QByteArray kStaging = "state=staging";

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

QString Cleaned(const QString& path) { return QDir::cleanPath(path); }
// live must be a cleaned path: "/d/mail/" would give "/d/mail/.restore-stage", a name inside the
// folder instead of beside it.
QString StagePath(const QString& live) { return live + QStringLiteral(".restore-stage"); }
QString OldPath(const QString& live) { return live + QStringLiteral(".restore-old"); }

// lstat looks at the entry itself, so a link whose target is gone still counts as existing.
bool Exists(const QString& path)
{
    struct stat st {};
    return ::lstat(Native(path).constData(), &st) == 0;
}

// A link to a folder is not a real folder here, so RemovePath unlinks it instead of emptying what
// it points to.
bool IsRealFolder(const QString& path)
{
    struct stat st {};
    return ::lstat(Native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Reads errno, so it has to be called before another system call can change it.
QString ErrnoText(const QString& what, const QString& path)
{
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

// A rename is durable only once its folder is synced. A folder that cannot be opened is passed
// over without an error.
void SyncFolder(const QString& folder)
{
    const int fd = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString Parent(const QString& path) { return QFileInfo(path).absolutePath(); }

// A file or link is unlinked; a folder is removed with its tree, never
// following a link out of it.
bool RemovePath(const QString& path)
{
    // A missing path counts as removed, which lets a cleanup run again after a crash.
    if (!Exists(path))
        return true;
    // rmdir takes only an empty folder, so true means that nothing of the tree was left.
    if (IsRealFolder(path))
        return FolderTree::DeleteFolderTree(path, {Parent(path)}) && ::rmdir(Native(path).constData()) == 0;
    return ::unlink(Native(path).constData()) == 0;
}

bool Rename(const QString& from, const QString& to, QString* error)
{
    if (::rename(Native(from).constData(), Native(to).constData()) == 0) {
        // One sync covers both names, as Swap and PutInPlace rename within one folder.
        SyncFolder(Parent(to));
        return true;
    }
    SetError(error, ErrnoText(QStringLiteral("Cannot rename"), from));
    return false;
}

// Temporary files a killed copy leaves beside path ("<name>.sorla-copy.XXXXXX",
// and "<name>.XXXXXX" of older copies); only names made from path are touched.
bool RemoveTemporaries(const QString& path)
{
    const QFileInfo info(path);
    bool removed = true;
    const QStringList left{info.fileName() + QStringLiteral(".sorla-copy.??????"), info.fileName() + QStringLiteral(".??????")};
    // unlink stands before "&& removed" so that one failure does not keep the remaining files from
    // being tried.
    for (const QString& name : QDir(info.absolutePath()).entryList(left, QDir::Files | QDir::Hidden | QDir::System))
        removed = ::unlink(Native(info.absolutePath() + u'/' + name).constData()) == 0 && removed;
    return removed;
}

// The stage, its leftovers and an old copy of live go.
bool ClearStage(const QString& live)
{
    // Stops at the first failure, so after false the later items may still be there.
    return RemovePath(StagePath(live)) && RemoveTemporaries(StagePath(live)) && RemovePath(OldPath(live));
}

// The System filter also lists links whose target is gone; LinkTree needs them to rebuild the tree
// in full.
QFileInfoList Entries(const QString& folder)
{
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
}

bool MakeFolder(const QString& path, QString* error)
{
    if (IsRealFolder(path) || MakePrivateFolder(path))
        return true;
    SetError(error, ErrnoText(QStringLiteral("Cannot create"), path));
    return false;
}

// The live tree again under stage: files as hard links (copies where a link
// cannot be made), links as the same links, folders made.
bool LinkTree(const QString& live, const QString& stage, QString* error)
{
    // A hard link shares its data with the live file, so whatever fills the stage later must
    // replace the entry and not write into it.
    if (!MakeFolder(stage, error))
        return false;
    for (const QFileInfo& entry : Entries(live)) {
        const QString to = stage + u'/' + entry.fileName();
        // Asked first because isDir and isFile follow links: a link to a folder would otherwise be
        // walked as a folder.
        if (entry.isSymLink()) {
            char buffer[4096];
            const ssize_t size = ::readlink(Native(entry.filePath()).constData(), buffer, sizeof buffer - 1);
            // readlink writes no terminating zero, so the length is passed to QByteArray, which
            // ends its data with one.
            if (size < 0 || ::symlink(QByteArray(buffer, size).constData(), Native(to).constData()) != 0) {
                SetError(error, ErrnoText(QStringLiteral("Cannot copy the link"), entry.filePath()));
                return false;
            }
        } else if (entry.isDir()) {
            if (!LinkTree(entry.filePath(), to, error))
                return false;
        } else if (entry.isFile()) {
            if (::link(Native(entry.filePath()).constData(), Native(to).constData()) != 0 &&
                !FileCopy::CopyFileAtomically(entry.filePath(), to, error))
                return false;
        }
    }
    return true;
}

struct TPlan {
    bool Ready = false;
    QList<TStagedRestore::TTarget> Targets;
};

// False means that the file could not be opened. A plan that is not ready still returns true with
// its targets, so that their stages can be cleared.
bool ReadPlan(const QString& file, TPlan& plan)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = f.readAll().split('\n');
    plan.Ready = lines.size() > 1 && lines[0] == kPlanHead && lines[1] == kReady;
    for (const QByteArray& line : lines) {
        // Only target lines hold a tab, so the head, the state and the empty piece after the last
        // line break are skipped. Further tabs belong to the path.
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0)
            continue;
        const QByteArray when = line.left(tab);
        const QString live = QString::fromUtf8(line.mid(tab + 1));
        // An unknown word or a relative path is dropped; a relative one would depend on the
        // current folder.
        if ((when == "now" || when == "start") && QDir::isAbsolutePath(live))
            plan.Targets.append({when == "now" ? TStagedRestore::TWhen::Now : TStagedRestore::TWhen::AtStart,
                                 Cleaned(live)});
    }
    return true;
}

// One step after the other, each one safe to run again after a crash.
bool Swap(const QString& live, QString* error)
{
    // What exists tells how far an earlier run came. Stage and live both there: nothing is swapped
    // yet. Stage without live: the run ended between the two renames, or there was no live one,
    // and only the second rename is left. No stage: only the old copy remains to be removed.
    const QString stage = StagePath(live), old = OldPath(live);
    if (Exists(stage)) {
        if (Exists(live)) {
            // A folder cannot be renamed onto one that has entries, so a stale old copy goes
            // first.
            if (!RemovePath(old)) {
                SetError(error, QStringLiteral("Cannot remove %1").arg(old));
                return false;
            }
            if (!Rename(live, old, error))
                return false;
        }
        if (!Rename(stage, live, error))
            return false;
    }
    if (!RemovePath(old)) {
        SetError(error, QStringLiteral("Cannot remove %1").arg(old));
        return false;
    }
    return true;
}

// Swap, and when a step fails, live as it was: the old one back where the
// live one went missing, the stage dropped. The new one stays when only its
// old copy could not be removed.
bool PutInPlace(const QString& live, QString* error)
{
    // Collected here so that the note about the old copy can be added before the caller sees it.
    QString reason;
    if (Swap(live, &reason))
        return true;
    const QString old = OldPath(live);
    if (!Exists(live) && Exists(old) && !Rename(old, live, nullptr))
        reason += QStringLiteral("; the old one stays at %1").arg(old);
    // When only the old copy could not be removed, the stage has already become live and there is
    // nothing to drop here.
    RemovePath(StagePath(live));
    SetError(error, reason);
    return false;
}

} // namespace

TStagedRestore::TStagedRestore(const QString& dataFolder) : FDataFolder(Cleaned(dataFolder)) {}

// Once FCommitted is set the stages belong to the plan on disk and must outlive this object.
TStagedRestore::~TStagedRestore()
{
    if (!FCommitted)
        Discard();
}

QString TStagedRestore::PlanFile(const QString& dataFolder)
{
    return Cleaned(dataFolder) + u'/' + kPlanName;
}

// Writes the whole plan anew each time. One ready folder gives the lines "Sorla restore plan",
// "state=ready" and "now", a tab, "/d/mail".
bool TStagedRestore::WritePlan(bool ready, QString* error) const
{
    QByteArray text = kPlanHead + '\n' + (ready ? kReady : kStaging) + '\n';
    for (const TTarget& target : FTargets)
        text += (target.When == TWhen::Now ? "now\t" : "start\t") + target.Live.toUtf8() + '\n';
    return ReplaceFile(PlanFile(FDataFolder), text, error);
}

bool TStagedRestore::AddTarget(const QString& live, TWhen when, QString* error)
{
    // Looked at for the first target only: after that the plan on disk is this object's own.
    if (FTargets.isEmpty() && Exists(PlanFile(FDataFolder))) {
        SetError(error, QStringLiteral("A restore is waiting for the next start."));
        return false;
    }
    // A second stage for the same path would clear the first. The callers pass cleaned paths, so
    // "/d/a/" and "/d/a" compare equal.
    for (const TTarget& target : FTargets)
        if (target.Live == live) {
            SetError(error, QStringLiteral("%1 is restored twice.").arg(live));
            return false;
        }
    // Added before the plan is written, so Discard covers this target even when a later step
    // fails.
    FTargets.append({when, live});
    // The plan lists the stage before it exists, so a crash leaves nothing unlisted.
    if (!WritePlan(false, error))
        return false;
    if (!ClearStage(live)) {
        SetError(error, QStringLiteral("Cannot clear the stage of %1").arg(live));
        return false;
    }
    return true;
}

bool TStagedRestore::StageFolder(const QString& source, const QString& live, TWhen when, QString* error)
{
    const QString target = Cleaned(live);
    if (!AddTarget(target, when, error))
        return false;
    const QString stage = StagePath(target);
    // Without a real folder at target, which includes a link to one, the stage starts empty.
    if (IsRealFolder(target) ? !LinkTree(target, stage, error) : !MakeFolder(stage, error))
        return false;
    // A std::function, because the lambda calls itself for subfolders.
    const std::function<bool(const QString&, const QString&)> copy = [&](const QString& from, const QString& to) {
        for (const QFileInfo& entry : Entries(from)) {
            // Asked before each entry, so a file being copied is finished first. What is staged by
            // then stays until Discard.
            if (Cancelled && Cancelled()) {
                SetError(error, QStringLiteral("Cancelled"));
                return false;
            }
            const QString into = to + u'/' + entry.fileName();
            // A backup killed midway left its temporary copies: no data of ours.
            if (entry.isSymLink() || FileCopy::IsCopyTemporary(entry.fileName()))
                continue;
            // MakeFolder accepts a folder that LinkTree already made, and so the two trees merge.
            if (entry.isDir()) {
                if (!MakeFolder(into, error) || !copy(entry.filePath(), into))
                    return false;
            } else if (entry.isFile()) {
                if (OnFile)
                    OnFile(entry.filePath());
                if (!FileCopy::CopyFileAtomically(entry.filePath(), into, error))
                    return false;
            }
        }
        return true;
    };
    return copy(Cleaned(source), stage);
}

bool TStagedRestore::StageFile(const QString& source, const QString& live, TWhen when, QString* error)
{
    const QString target = Cleaned(live);
    if (!AddTarget(target, when, error))
        return false;
    if (OnFile)
        OnFile(source);
    return FileCopy::CopyFileAtomically(source, StagePath(target), error);
}

// When live is no plain file, edit gets a path with nothing at it and has to create the file.
bool TStagedRestore::StageEditedFile(const QString& live, TWhen when,
                                     const std::function<bool(const QString& stage)>& edit, QString* error)
{
    const QString target = Cleaned(live);
    if (!AddTarget(target, when, error))
        return false;
    const QString stage = StagePath(target);
    // A copy and not a hard link: edit may write in place, which through a link would change the
    // live file.
    if (FileCopy::IsPlainFile(target) && !FileCopy::CopyFileAtomically(target, stage, error))
        return false;
    if (edit(stage))
        return true;
    SetError(error, QStringLiteral("Cannot write %1").arg(stage));
    return false;
}

bool TStagedRestore::Commit(QString* error)
{
    // Must come before the ready plan: a crash could otherwise leave a plan that vouches for
    // stages whose data never reached the disk.
    for (const TTarget& target : FTargets)
        FileCopy::SyncFileSystem(Parent(target.Live));
    if (!WritePlan(true, error))
        return false;
    FCommitted = true;
    bool waiting = false;
    // A failure returns with the ready plan still on disk, so the targets not reached are left to
    // FinishStagedRestore.
    for (const TTarget& target : FTargets) {
        if (target.When == TWhen::AtStart)
            waiting = true;
        else if (!PutInPlace(target.Live, error))
            return false;
    }
    // With a target of AtStart the plan stays and still lists the swapped ones; for those Swap
    // later finds no stage and no old copy and does nothing.
    if (!waiting)
        QFile::remove(PlanFile(FDataFolder));
    return true;
}

void TStagedRestore::Discard()
{
    // The stages go before the plan, so a crash in between still leaves them listed.
    for (const TTarget& target : FTargets)
        ClearStage(target.Live);
    // Without targets, a plan on disk comes from an earlier run and is kept.
    if (!FTargets.isEmpty())
        QFile::remove(PlanFile(FDataFolder));
    RemoveTemporaries(PlanFile(FDataFolder));
    FTargets.clear();
}

bool FinishStagedRestore(const QString& dataFolder, QString* error)
{
    const QString file = TStagedRestore::PlanFile(dataFolder);
    // A plan cut while being written is no plan.
    RemoveTemporaries(file);
    TPlan plan;
    if (!ReadPlan(file, plan))
        return true;
    // Each target on its own: one that cannot be put in place keeps what was
    // there and the others go on, so a start is never stopped by a restore.
    QStringList failed;
    // When is not looked at: by now a target of Now that a crash interrupted is due as well.
    for (const TStagedRestore::TTarget& target : plan.Targets) {
        // A ready plan's stages are whole; what a killed copy left beside them is not.
        RemoveTemporaries(StagePath(target.Live));
        QString reason;
        if (plan.Ready && !PutInPlace(target.Live, &reason))
            failed << reason;
        else if (!plan.Ready && !ClearStage(target.Live))
            failed << QStringLiteral("Cannot remove %1").arg(StagePath(target.Live));
    }
    // The plan goes even when a target failed, so the next start does not try it again.
    if (!QFile::remove(file))
        failed << QStringLiteral("Cannot remove %1").arg(file);
    SyncFolder(Cleaned(dataFolder));
    if (failed.isEmpty())
        return true;
    SetError(error, failed.join(u'\n'));
    return false;
}
