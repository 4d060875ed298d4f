// Runs one script file headless on a temporary data folder, for the
// interpreter's benchmarks: tavoscript_tool SCRIPT.tav
// Prints the run's wall time in seconds and the executed statements.
#include "automation/CScriptErrors.h"
#include "automation/CScriptHosts.h"
#include "automation/FParser.h"
#include "foundation/CDataPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Counts statements as the progress sees them: one step per 51.
class TStepCounter : public IScriptProgress {
public:
    void DisableControls(const QString&) override {}
    void EnableControls() override {}
    void ShowProgress(int) override {}
    void StepProgress(int, const QByteArray&) override { ++Steps; }
    void HideProgress() override {}
    qint64 Steps = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SCRIPT.tav\n", argv[0]);
        return 2;
    }
    QTemporaryDir data;
    DataPaths::SetDataRoot(data.path() + u'/');
    TConsoleScriptHost host(data.path());
    const QFileInfo script(QString::fromLocal8Bit(argv[1]));
    host.EditFolders().Scripts = script.absolutePath() + u'/';
    TFrmParser parser(host);
    TStepCounter steps;
    parser.Progress = &steps;
    QElapsedTimer clock;
    clock.start();
    try {
        if (!parser.RunFile(script.absoluteFilePath(), script.completeBaseName(), nullptr, QString(), 6, false)) {
            std::fprintf(stderr, "the script did not run\n");
            return 1;
        }
    } catch (const ESyntaxError& e) {
        std::fprintf(stderr, "line %d: %s\n", parser.LineNumber, e.what());
        return 1;
    }
    std::printf("%.3f s, about %lld statements\n", double(clock.nsecsElapsed()) / 1e9, steps.Steps * 51);
    return 0;
}
