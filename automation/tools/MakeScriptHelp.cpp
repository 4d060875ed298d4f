// Writes the script help pages into the folder given: sorla_script_help FOLDER
// The messages of each statement come from the interpreter itself, run on a
// temporary data folder.
#include "automation/CScriptHelpPages.h"
#include "automation/CScriptHosts.h"
#include "automation/FParser.h"
#include "foundation/CConsolePrompts.h"
#include "foundation/CDataPaths.h"
#include "foundation/CReplaceFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {
// The statements run on made-up values; what they would tell a user is no build output.
class TQuietPrompts : public TConsolePrompts {
public:
    void ShowMessage(const QString&, TMessageKind) override {}
};
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    TQuietPrompts quiet;
    SetUiPrompts(&quiet);
    QTemporaryDir data;
    DataPaths::SetDataRoot(data.path() + u'/');
    TConsoleScriptHost host(data.path());
    TFrmParser parser(host);
    QList<TKeywordHelp> keywords = ScriptHelp::ReadKeywordHelp();
    for (TKeywordHelp& keyword : keywords)
        keyword.Messages = ScriptHelp::FormMessages(parser, keyword.Keyword);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    for (const auto& [name, text] : ScriptHelp::MakePages(keywords)) {
        QString error;
        if (!ReplaceFile(folder.filePath(name), text.toUtf8(), &error)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(error));
            return 1;
        }
        // Pages of the program, for every user to read.
        QFile::setPermissions(folder.filePath(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                         QFile::ReadOther);
    }
    return 0;
}
