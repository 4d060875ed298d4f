// The program holds its instance lock while it runs and frees it when it
// ends, while the data folder the lock lies in is still there: a lock left to
// the process's teardown outlived a folder removed meanwhile, and its file
// could not be removed.
#include "WholeProgramTest.h"

#include "foundation/CDataPaths.h"
#include "platform/CInstanceChannel.h"

#include <QDir>

namespace {

class InstanceLockRoad : public WholeProgramTest {};

QStringList LockFiles()
{
    return QDir(DataPaths::GetDefaultDataFolder())
        .entryList({QStringLiteral(".*.lock")}, QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

TEST_F(InstanceLockRoad, ARunHoldsTheLockAndItsEndFreesIt)
{
    for (int run = 1; run <= 2; ++run) {
        RunProgram([&](TFrmMain&, TFrmApp&) {
            EXPECT_TRUE(InstanceServer().Holds()) << "run " << run;
            EXPECT_EQ(LockFiles().size(), 1) << "run " << run;
        });
        EXPECT_FALSE(InstanceServer().Holds()) << "run " << run;
        EXPECT_TRUE(LockFiles().isEmpty()) << "run " << run << ": " << LockFiles().join(u',').toStdString();
    }
}
