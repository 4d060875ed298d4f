// A restore staged beside its targets: the live files are never written in
// place, a committed plan swaps now or at the next start, an unfinished one
// is dropped, and a failure leaves everything as it was.
#include "foundation/CReplaceFile.h"
#include "foundation/CStagedRestore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The live and backup trees overlap on purpose: b.tsc is in both, a.tsc and the link are live
// only, and sub/c.tsc is in the backup only. A restored folder must therefore be a merge of the
// two.
class StagedRestoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Temp.isValid());
        // The paths end in a slash because the tests join names to them by plain concatenation.
        Data = Temp.path() + QStringLiteral("/data/");
        Source = Temp.path() + QStringLiteral("/backup/");
        Write(Data + "Scripts/a.tsc", "live a");
        Write(Data + "Scripts/b.tsc", "live b");
        // The target is relative, so the link still points at its neighbour a.tsc when the folder
        // is copied or moved.
        ASSERT_TRUE(QFile::link(QStringLiteral("a.tsc"), Data + "Scripts/link.tsc"));
        Write(Data + "sorla.ini", "live settings");
        Write(Source + "Scripts/b.tsc", "restored b");
        Write(Source + "Scripts/sub/c.tsc", "restored c");
        Write(Source + "sorla.ini", "restored settings");
    }

    // Creates the parent folders first and replaces what the file held.
    static void Write(const QString& path, const QByteArray& data)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // Every entry below the data folder, links marked.
    QStringList Tree() const
    {
        QStringList entries;
        // Hidden and system entries are listed too, so leftovers and dangling links cannot escape
        // the comparison.
        QDirIterator it(Data, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info = it.nextFileInfo();
            // The @ makes a link differ from a plain file of the same name, so a link replaced by
            // a copy of its target shows up.
            entries << QDir(Data).relativeFilePath(info.filePath()) + (info.isSymLink() ? QStringLiteral("@") : QString());
        }
        // The iterator promises no order, and the lists are compared entry by entry.
        entries.sort();
        return entries;
    }
    QStringList LiveTree() const
    {
        return {"Scripts", "Scripts/a.tsc", "Scripts/b.tsc", "Scripts/link.tsc@", "sorla.ini"};
    }
    QStringList RestoredTree() const
    {
        return {"Scripts", "Scripts/a.tsc", "Scripts/b.tsc", "Scripts/link.tsc@", "Scripts/sub", "Scripts/sub/c.tsc",
                "sorla.ini"};
    }

    QTemporaryDir Temp;
    QString Data, Source;
};

} // namespace

TEST_F(StagedRestoreTest, NowTargetsSwapAtOnceAndStartTargetsAtTheNextStart)
{
    {
        // The restore object is gone at the end of the block, before the results are read. The
        // target for the next start must survive that by way of the plan on disk.
        TStagedRestore restore(Data);
        QString error;
        ASSERT_TRUE(restore.StageFolder(Source + "Scripts", Data + "Scripts", TStagedRestore::TWhen::Now, &error))
            << error.toStdString();
        ASSERT_TRUE(restore.StageFile(Source + "sorla.ini", Data + "sorla.ini", TStagedRestore::TWhen::AtStart, &error));
        // Staging has already taken in the restored b.tsc, yet the live folder changes only at
        // Commit.
        EXPECT_EQ(Read(Data + "Scripts/b.tsc"), "live b") << "the linked live file is not written through";
        ASSERT_TRUE(restore.Commit(&error)) << error.toStdString();
    }
    EXPECT_EQ(Read(Data + "Scripts/a.tsc"), "live a") << "a file the backup lacks stays";
    EXPECT_EQ(Read(Data + "Scripts/b.tsc"), "restored b");
    EXPECT_EQ(Read(Data + "Scripts/sub/c.tsc"), "restored c");
    EXPECT_EQ(Read(Data + "Scripts/link.tsc"), "live a") << "the link stays a link";
    EXPECT_EQ(Read(Data + "sorla.ini"), "live settings") << "waits for the next start";

    // The closing program saves its settings over the live file meanwhile.
    ASSERT_TRUE(ReplaceFile(Data + "sorla.ini", "saved at close"));
    QString error;
    // FinishStagedRestore is what a program start runs. It puts the waiting targets in place, here
    // over settings written after the commit.
    ASSERT_TRUE(FinishStagedRestore(Data, &error)) << error.toStdString();
    EXPECT_EQ(Read(Data + "sorla.ini"), "restored settings") << "the restored file wins";
    EXPECT_EQ(Tree(), RestoredTree()) << "no stage, old copy or plan left";
    // Without a plan the call succeeds, so each start can make it unconditionally.
    ASSERT_TRUE(FinishStagedRestore(Data, &error)) << "nothing to do";
}

TEST_F(StagedRestoreTest, AnUnfinishedStagingIsDroppedAtTheNextStart)
{
    QString error;
    {
        // A restore destroyed without Commit cleans up after itself, which a killed process cannot
        // do. The plan is copied out inside the block and put back later to imitate the kill.
        TStagedRestore restore(Data);
        ASSERT_TRUE(restore.StageFolder(Source + "Scripts", Data + "Scripts", TStagedRestore::TWhen::Now, &error));
        ASSERT_TRUE(restore.StageFile(Source + "sorla.ini", Data + "sorla.ini", TStagedRestore::TWhen::AtStart, &error));
        // As a kill between staging and the ready mark leaves it: the plan
        // still says "staging". Keep the stage by copying it aside.
        ASSERT_TRUE(QFile::copy(TStagedRestore::PlanFile(Data), Temp.path() + "/plan"));
    }
    ASSERT_EQ(Tree(), LiveTree()) << "a restore dropped in its run removes its stages";
    // The plan returns first, then the half-written stage files are made by hand under the names a
    // restore would have used.
    ASSERT_TRUE(QFile::copy(Temp.path() + "/plan", TStagedRestore::PlanFile(Data)));
    Write(Data + "Scripts.restore-stage/b.tsc", "half");
    // What a kill inside a single file's copy and inside the plan's rewrite leaves.
    Write(Data + "sorla.ini.restore-stage.a1B2c3", "half");
    Write(Data + "restore.plan.Xy9Zw0", "half");
    // Dropping an unfinished restore counts as success; the live files were not touched, so there
    // is nothing to report.
    ASSERT_TRUE(FinishStagedRestore(Data, &error)) << error.toStdString();
    EXPECT_EQ(Tree(), LiveTree());
    EXPECT_EQ(Read(Data + "Scripts/b.tsc"), "live b");
}

TEST_F(StagedRestoreTest, AFailedStagingLeavesTheDataFolderAsItWas)
{
    // A file of the backup where the live tree has a folder: it cannot be written.
    Write(Data + "Scripts/zz/inner.tsc", "live inner");
    // The stage is a merge of both trees, so the backup file zz meets the live folder zz and
    // staging the folder has to fail.
    Write(Source + "Scripts/zz", "a file");
    // Tree() sorts its entries, so the added ones must be sorted in as well.
    QStringList live = LiveTree();
    live << "Scripts/zz" << "Scripts/zz/inner.tsc";
    live.sort();
    QString error;
    {
        TStagedRestore restore(Data);
        // This target is staged before the folder fails. Leaving the block without Commit must
        // remove its stage too.
        ASSERT_TRUE(restore.StageFile(Source + "sorla.ini", Data + "sorla.ini", TStagedRestore::TWhen::AtStart, &error));
        EXPECT_FALSE(restore.StageFolder(Source + "Scripts", Data + "Scripts", TStagedRestore::TWhen::Now, &error));
        // The error must name the entry that failed, not just say that staging did.
        EXPECT_TRUE(error.contains("zz")) << error.toStdString();
    }
    EXPECT_EQ(Tree(), live);
    EXPECT_EQ(Read(Data + "sorla.ini"), "live settings");
    EXPECT_EQ(Read(Data + "Scripts/b.tsc"), "live b");
}

TEST_F(StagedRestoreTest, ACutPlanWithoutAPlanIsRemovedAndOtherFilesStay)
{
    // A plan's temporary copy can be left without a plan beside it, so the cleanup must not depend
    // on finding one.
    Write(Data + "restore.plan.Q1w2E3", "half");
    // This name also begins with a target's name but has no restore suffix. It makes sure the
    // cleanup does not take files by prefix alone.
    Write(Data + "sorla.ini.backup", "kept");
    QString error;
    ASSERT_TRUE(FinishStagedRestore(Data, &error)) << error.toStdString();
    QStringList live = LiveTree();
    live << "sorla.ini.backup";
    live.sort();
    EXPECT_EQ(Tree(), live);
}

TEST_F(StagedRestoreTest, ASecondRestoreWaitsForTheFirst)
{
    QString error;
    // The first restore is committed with a target for the next start, so its plan stays on disk
    // and blocks others.
    TStagedRestore first(Data);
    ASSERT_TRUE(first.StageFile(Source + "sorla.ini", Data + "sorla.ini", TStagedRestore::TWhen::AtStart, &error));
    ASSERT_TRUE(first.Commit(&error));
    TStagedRestore second(Data);
    // Even a target meant for now is refused, at staging, before anything could overwrite the
    // waiting plan.
    EXPECT_FALSE(second.StageFile(Source + "sorla.ini", Data + "sorla.ini", TStagedRestore::TWhen::Now, &error));
    EXPECT_EQ(error, QStringLiteral("A restore is waiting for the next start."));
}

namespace {

// A path even root cannot rename, remove or write into, until the guard goes.
class TImmutable {
public:
    // The flag needs the right privileges and a file system that supports it. When chattr fails,
    // Set() is false and the test skips.
    explicit TImmutable(const QString& path) : FPath(path) { FSet = Chattr("+i"); }
    // The flag must come off again, or the temporary folder could not be removed.
    ~TImmutable()
    {
        if (FSet)
            Chattr("-i");
    }
    bool Set() const { return FSet; }

private:
    bool Chattr(const char* flag) const
    {
        // execute() waits for the command and gives a negative value when it cannot start or
        // crashes, so a system without chattr counts as a failure too.
        return QProcess::execute(QStringLiteral("/usr/bin/chattr"), {QString::fromLatin1(flag), FPath}) == 0;
    }
    QString FPath;
    bool FSet = false;
};

struct TStuckCase {
    const char* Stuck;
    const char* Why;
};
// The names are relative to the data folder. The two cases stop the swap at its first and at its
// second move.
const TStuckCase kStuckCases[] = {
    {"Scripts", "the live folder cannot be moved aside"},
    {"Scripts.restore-stage", "the stage cannot be moved into place after the live one went aside"},
};

} // namespace

TEST_F(StagedRestoreTest, ATargetThatCannotBePutInPlaceKeepsWhatWasAndTheOthersGoOn)
{
    // Both cases run in the same fixture, so each round must leave the live tree as it found it.
    for (const TStuckCase& c : kStuckCases) {
        SCOPED_TRACE(c.Why);
        QString error;
        {
            TStagedRestore restore(Data);
            ASSERT_TRUE(restore.StageFolder(Source + "Scripts", Data + "Scripts", TStagedRestore::TWhen::AtStart, &error));
            ASSERT_TRUE(restore.StageFile(Source + "sorla.ini", Data + "sorla.ini", TStagedRestore::TWhen::AtStart, &error));
            // Both targets wait for the next start, so this commit moves nothing and the folders
            // can still be made immutable afterwards.
            ASSERT_TRUE(restore.Commit(&error)) << error.toStdString();
        }
        {
            // The guard comes after the commit because the stage folder must exist before it can
            // get the flag.
            TImmutable stuck(Data + QLatin1String(c.Stuck));
            if (!stuck.Set())
                GTEST_SKIP() << "the file system cannot make a folder immutable";
            // The call reports failure but still handles the remaining target, as the checks on
            // the settings show.
            EXPECT_FALSE(FinishStagedRestore(Data, &error));
            EXPECT_TRUE(error.contains(Data + "Scripts")) << error.toStdString();
            // In the second case the live folder had already gone aside, so this holds only if it
            // was moved back.
            EXPECT_EQ(Read(Data + "Scripts/b.tsc"), "live b");
            EXPECT_EQ(Read(Data + "Scripts/a.tsc"), "live a");
            EXPECT_EQ(Read(Data + "sorla.ini"), "restored settings") << "the other target is put in place";
            EXPECT_FALSE(QFileInfo::exists(TStagedRestore::PlanFile(Data))) << "the next start is not stopped again";
            EXPECT_FALSE(QFileInfo::exists(Data + "Scripts.restore-old"));
        }
        // With the guard gone, a further start succeeds because the failed one left no plan to
        // repeat.
        ASSERT_TRUE(FinishStagedRestore(Data, &error)) << error.toStdString();
        // A stage that could not be removed either is cleared by the next restore of its target.
        QDir(Data + "Scripts.restore-stage").removeRecursively();
        EXPECT_EQ(Tree(), LiveTree());
        // Puts the settings back for the next round, since this one did restore them.
        ASSERT_TRUE(ReplaceFile(Data + "sorla.ini", "live settings"));
    }
}
