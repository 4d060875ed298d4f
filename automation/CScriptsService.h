// The scripts service the controller calls: script files run on messages
// through the interpreter, and a run that ends on an error reported where
// its starter will see it.
#pragma once
#include "shell/IPimServices.h"

class TFrmParser;

// "Script work.tav, line 12: If #a = abc then x — 'abc' is not a valid
// integer value": the error text with the line the run stopped at.
QString ScriptErrorReport(const TFrmParser& parser, const QString& scriptName, const QString& text);

class TScriptsService final : public IScripts {
public:
    explicit TScriptsService(TFrmParser& parser) : FParser(parser) {}

    // A script file given by path ("/r", a second instance); a bare name is
    // looked for in the scripts folder.
    bool RunScriptFile(const QString& fileName, int runMode) override;
    void RunOnMessage(const QString& scriptName, TmsMessage* message, const QString& mailboxPath,
                      int runMode) override;
    void StopScript() override;
    // The sample scripts written into folder; the report "install.log" keeps.
    QStringList SaveBuiltIn(const QString& folder) override;
    bool Busy() const;

    // Runs the user started show their errors in a box; the others (filters,
    // events) write them to the network log.
    static bool IsUserStarted(int runMode);

private:
    bool Run(const QString& path, const QString& scriptName, TmsMessage* message, const QString& mailboxPath,
             int runMode);
    void ReportError(const QString& scriptName, const QString& text, int runMode);
    void LogLine(const QString& text);

    TFrmParser& FParser;
};
