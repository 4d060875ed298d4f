// A restore that is never half applied. Each target (a file or a folder) gets
// a stage beside it, in the same folder, so renames stay on one file system;
// a plan file in the data folder lists the targets and is marked ready once
// every stage is on disk. The swap renames each live target aside and its
// stage into place, then removes the old one; every step can run again, so
// after a crash at any point FinishStagedRestore leaves each target wholly
// old (plan not ready) or wholly new (ready).
#pragma once
#include <QList>
#include <QString>
#include <functional>

class TStagedRestore {
public:
    // When a target is swapped: at once, or at the next start (the running
    // program may still save over the live one meanwhile).
    enum class TWhen { Now, AtStart };

    explicit TStagedRestore(const QString& dataFolder);
    // Discards what was staged unless committed.
    ~TStagedRestore();
    TStagedRestore(const TStagedRestore&) = delete;
    TStagedRestore& operator=(const TStagedRestore&) = delete;

    // Told the name of each file written; true stops the staging.
    std::function<void(const QString& fileName)> OnFile;
    std::function<bool()> Cancelled;

    // live (a folder) becomes its own tree with every regular file of source
    // written over it: files the source lacks stay. Links are not followed.
    bool StageFolder(const QString& source, const QString& live, TWhen when, QString* error);
    // live (a file) becomes a copy of source.
    bool StageFile(const QString& source, const QString& live, TWhen when, QString* error);
    // live (a file) becomes what edit writes to the stage path, which holds
    // a copy of the live file (when there is one) to start from.
    bool StageEditedFile(const QString& live, TWhen when, const std::function<bool(const QString& stage)>& edit,
                         QString* error);
    bool IsEmpty() const { return FTargets.isEmpty(); }

    // Every stage synced, the plan marked ready, the targets of Now swapped.
    bool Commit(QString* error);
    // Removes every stage and the plan.
    void Discard();

    static QString PlanFile(const QString& dataFolder);

    struct TTarget {
        TWhen When = TWhen::Now;
        QString Live;
    };

private:
    bool AddTarget(const QString& live, TWhen when, QString* error);
    bool WritePlan(bool ready, QString* error) const;

    QString FDataFolder;
    QList<TTarget> FTargets;
    bool FCommitted = false;
};

// The first load step: a ready plan is finished, one that is not is
// discarded, and the plan goes. False, with a line for each target that
// could not be put in place (and is kept as it was) or cleared.
bool FinishStagedRestore(const QString& dataFolder, QString* error);
