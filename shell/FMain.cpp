// TFrmMain: construction, identity texts and the debug log.
#include "shell/FMain.h"

#include "foundation/CIniFile32.h"
#include "foundation/CRedact.h"
#include "foundation/CVersionInfo.h"
#include "foundation/FMailboxFiles.h"
#include "mail/model/CAccounts.h"
#include "shell/CCommandRouter.h"
#include "shell/CDialUp.h"
#include "shell/CMainMailFrame.h"
#include "shell/CMainNetworkHost.h"
#include "shell/CMainStoreHost.h"
#include "shell/CTrayAnimation.h"
#include "shell/IMailStore.h"
#include "shell/IUiServices.h"

#include <QTemporaryDir>
#include <QFileInfo>

namespace {

// The pointer lives in a function-local static and is handed out by reference, so the constructor
// and destructor can reassign it while FrmMain() gives callers only a copy.
TFrmMain*& Current()
{
    static TFrmMain* main = nullptr;
    return main;
}

} // namespace

TFrmMain* FrmMain() { return Current(); }

TFrmMain::TFrmMain(IUiServices& ui, const TShellServices& services, TStartEnvironment environment, QObject* parent)
    : QObject(parent), FUi(ui), FServices(services), FEnvironment(std::move(environment)),
      FStoreHost(std::make_unique<TMainStoreHost>(*this)), FCommands(std::make_unique<TCommandRouter>()),
      FNetworkHost(std::make_unique<TMainNetworkHost>(*this)), FMailFrame(std::make_unique<TMainMailFrame>(*this)),
      FTrayAnimation(std::make_unique<TTrayAnimation>(Settings.Program))
{
    Current() = this;
    // Set here because members are built in declaration order: the network host exists before the
    // animation does. The pointer does not own it.
    FNetworkHost->Animation = FTrayAnimation.get();
}

IMailFrame& TFrmMain::MailFrame() const { return *FMailFrame; }

TFrmMain::~TFrmMain()
{
    // Runs while every member still exists and FrmMain() still answers.
    FormDestroy();
    // A controller made later has replaced the pointer; the older one's end must not clear it.
    if (Current() == this)
        Current() = nullptr;
}

void TFrmMain::SetIdentity()
{
    // Comes first, since the texts below are built from both values: "2.1" and "305" give the
    // caption "Sorla 2.1 (305)" and the user agent "Sorla/2.1.305".
    ReadProgramVersion(ShortVersion, Build);
    SettingsFileName = ProductFile + QStringLiteral(".ini");
    const QFileInfo exe(FEnvironment.ExecutablePath);
    ExeFileName = exe.fileName();
    VersionCaption = ProductName + QLatin1Char(' ') + ShortVersion + QStringLiteral(" (") + Build + QLatin1Char(')');
    UserAgent = ProductName + QLatin1Char('/') + ShortVersion + QLatin1Char('.') + Build;
    Caption = ProductName;
}

void TFrmMain::AddDebug(const QString& text)
{
    // Each line passes the trace redaction on its own: a debug line never
    // continues a protocol exchange.
    TRedactState state;
    const QString line = RedactTraceLine(state, text, TTraceSide::Program);
    // Nothing is written where the program was started from.
    if (!FDataFolderKnown) {
        // Held back in its redacted form, never as the raw text.
        FEarlyDebug << line;
        return;
    }
    AppendLinesToFile(line, DataFolder + QStringLiteral("DebugLog.txt"));
}

void TFrmMain::SaveDebug(const QStringList& lines)
{
    // One state serves the whole list, unlike in AddDebug, so what an earlier line sets can affect
    // later ones; keep the lines in order.
    TRedactState state;
    QStringList redacted;
    redacted.reserve(lines.size());
    for (const QString& line : lines)
        redacted << RedactTraceLine(state, line, TTraceSide::Program);
    // An empty list leaves the file untouched; otherwise all lines go out in one append.
    if (!redacted.isEmpty())
        AppendLinesToFile(redacted.join(QStringLiteral("\r\n")), DebugLogFile);
}
