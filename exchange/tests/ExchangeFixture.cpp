#include "ExchangeFixture.h"

#include <QDirIterator>

namespace {

class TRecordedWindow final : public ICopyProgressWindow {
public:
    explicit TRecordedWindow(TRecordingExchangeDialogs& dialogs) : FDialogs(dialogs) { FDialogs.WindowOpen = true; }
    ~TRecordedWindow() override { FDialogs.WindowOpen = false; }
    void SetFilename(const QString& path) override
    {
        FDialogs.CopiedFiles << path;
        if (FDialogs.OnFile)
            FDialogs.OnFile(path);
    }
    void SetProgress(int) override {}
    bool Cancelled() override
    {
        return FDialogs.CancelAfter >= 0 && FDialogs.CopiedFiles.size() >= FDialogs.CancelAfter;
    }

private:
    TRecordingExchangeDialogs& FDialogs;
};

} // namespace

std::unique_ptr<ICopyProgressWindow> TRecordingExchangeDialogs::OpenCopyProgress(const QString& caption)
{
    Captions << caption;
    if (WindowOpen)
        return nullptr;
    return std::make_unique<TRecordedWindow>(*this);
}

QStringList ExchangeTest::Files(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

QStringList ExchangeTest::Messages() const
{
    QStringList texts;
    for (const auto& entry : Ui.Base.Log)
        if (entry.What == QLatin1String("message"))
            texts << entry.Text;
    return texts;
}
