// Help pages and the product's web page.
#include "foundation/FOpenFiles.h"
#include "shell/CHelpIndex.h"
#include "shell/CHelpTexts.h"
#include "shell/FMain.h"

namespace {
// Shell-thread mode: the text is an address, not a file.
constexpr int kOpenAddress = 1;
}

void TFrmMain::Contents1Click() { HelpOnPath(QString::fromLatin1(HelpIndex::kContentsPage)); }

void TFrmMain::TavoScriptHelp() { HelpOnPath(QStringLiteral("tavoscriptindex.html")); }

void TFrmMain::HelpOnPath(const QString& file, const QString& anchor)
{
    if (OnShowHelp)
        OnShowHelp({file, anchor, {}});
}

void TFrmMain::HelpOnWord(const QString& word)
{
    if (OnShowHelp)
        OnShowHelp(HelpIndex::HelpOnWord(HelpFolder, word));
}

void TFrmMain::HelpOnTopic(const QString& topic)
{
    const THelpTarget target = HelpIndex::HelpOnTopic(HelpFolder, topic);
    if (OnShowHelp && !target.IsEmpty())
        OnShowHelp(target);
}

QString TFrmMain::GetURL(const QString& name, const QString& value) const
{
    return HelpTexts::GetURL(ShortVersion, name, value);
}

void TFrmMain::WebSite1Click() { ShellOpenFile(GetURL(QStringLiteral("web"), QStringLiteral("200"))); }

void TFrmMain::LaunchProductHome()
{
    ShellOpenInThread(GetURL(QStringLiteral("web"), QStringLiteral("1000")), kOpenAddress);
}
