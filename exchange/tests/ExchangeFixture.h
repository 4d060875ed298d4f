// The exchange controller over a created (not loaded) program controller on
// a temporary home, with dialogs that record what they were asked and answer
// from the test.
#pragma once
#include "exchange/CExchangeController.h"
#include "exchange/IExchangeDialogs.h"
#include "shell/tests/support/LoadedControllerSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

class TRecordingExchangeDialogs final : public IExchangeDialogs {
public:
    QList<TSaveFileAsk> SaveAsks;
    QString SaveAnswer;
    QList<TBackupAsk> BackupAsks;
    // Applied to the ask on OK; no answer: Cancel.
    std::function<void(TBackupAsk&)> BackupAnswer;
    QStringList Captions;
    bool WindowOpen = false;
    // Cancel is pressed once this many files were asked about; -1 never.
    int CancelAfter = -1;
    QStringList CopiedFiles;
    // Called as each file's copy begins.
    std::function<void(const QString& path)> OnFile;

    QString AskSaveFile(const TSaveFileAsk& ask) override
    {
        SaveAsks.append(ask);
        return SaveAnswer;
    }
    bool AskBackup(TBackupAsk& ask) override
    {
        BackupAsks.append(ask);
        if (!BackupAnswer)
            return false;
        BackupAnswer(ask);
        return true;
    }
    std::unique_ptr<ICopyProgressWindow> OpenCopyProgress(const QString& caption) override;
};

class ExchangeTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        Main = std::make_unique<TFrmMain>(Ui, Services.Bind(), TStartEnvironment{{}, Executable(), StartFolder()});
        Main->SetClock(Clock);
        Main->FormCreate();
        QDir().mkpath(Main->DataFolder);
        Controller.SetMain(Main.get());
    }
    void TearDown() override
    {
        Controller.SetMain(nullptr);
        Main->QuitWithoutSaving = true;
        Main.reset();
        ControllerTest::TearDown();
    }

    static void Write(const QString& path, const QByteArray& data)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // Every file below folder, relative and sorted.
    static QStringList Files(const QString& folder);
    // A copy of source over target killed midway, as a backup killed while
    // it copies: true when the copy died before it was whole.
    static bool KilledCopy(const QString& source, const QString& target);
    QStringList Messages() const;

    TFakeClock Clock;
    TRecordingExchangeDialogs Dialogs;
    TExchangeController Controller{Dialogs};
    std::unique_ptr<TFrmMain> Main;
};
