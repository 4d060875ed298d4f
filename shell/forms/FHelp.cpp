#include "shell/forms/FHelp.h"

#include "shell/CHelpIndex.h"
#include "shell/forms/FPopupView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QPointer<TFrmHelp> gHelp;
}

TFrmHelp::TFrmHelp(const QString& helpFolder, QWidget* parent) : QWidget(parent, Qt::Window), FHelpFolder(helpFolder)
{
    setObjectName(QStringLiteral("FrmHelp"));
    setWindowTitle(QStringLiteral("TavoScript Help"));
    HTML = new THtmlPopupView(this);
    HTML->AllowedFolder = helpFolder;
    HTML->OnHotSpotClick = [this](const QString& link) { HotSpotClick(link); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(HTML);
    resize(640, 520);
}

bool TFrmHelp::HelpOnPath(const QString& file, const QString& anchor)
{
    const QString folder = QFileInfo(FHelpFolder).canonicalFilePath();
    const QString path = QFileInfo(QDir(FHelpFolder).filePath(file)).canonicalFilePath();
    if (folder.isEmpty() || !path.startsWith(folder + QLatin1Char('/')))
        return false;
    QFile page(path);
    if (!page.open(QIODevice::ReadOnly))
        return false;
    FPage = QDir(folder).relativeFilePath(path);
    HTML->document()->setBaseUrl(QUrl::fromLocalFile(path));
    HTML->setHtml(QString::fromUtf8(page.readAll()));
    if (!anchor.isEmpty())
        HTML->scrollToAnchor(anchor);
    show();
    raise();
    return true;
}

void TFrmHelp::ShowMadePage(const QString& html)
{
    FPage.clear();
    HTML->document()->setBaseUrl(QUrl::fromLocalFile(QDir(FHelpFolder).absolutePath() + QLatin1Char('/')));
    HTML->setHtml(html);
    show();
    raise();
}

TFrmHelp* TFrmHelp::Instance(const QString& helpFolder)
{
    if (!gHelp)
        gHelp = new TFrmHelp(helpFolder);
    return gHelp;
}

void TFrmHelp::ShowHelp(const QString& helpFolder, const THelpTarget& target)
{
    if (!target.Html.isEmpty())
        Instance(helpFolder)->ShowMadePage(target.Html);
    else if (!target.File.isEmpty())
        Instance(helpFolder)->HelpOnPath(target.File, target.Anchor);
}

void TFrmHelp::TavoScriptHelp(const QString& helpFolder)
{
    Instance(helpFolder)->HelpOnPath(QStringLiteral("tavoscriptindex.html"));
}

void TFrmHelp::Contents1Click(const QString& helpFolder)
{
    Instance(helpFolder)->HelpOnPath(QStringLiteral("index.html"));
}

// A link to another help page (relative, or a file inside the folder) opens
// here; anything else is handled as in every pop-up.
void TFrmHelp::HotSpotClick(const QString& link)
{
    const QUrl url(link);
    if (url.isRelative() || url.isLocalFile()) {
        const QString base =
            FPage.isEmpty() ? FHelpFolder : QFileInfo(QDir(FHelpFolder).filePath(FPage)).path();
        const QString target = url.isLocalFile() ? url.toLocalFile() : QDir(base).filePath(url.path());
        const QString relative = QDir(FHelpFolder).relativeFilePath(target);
        if (!url.path().isEmpty())
            HelpOnPath(relative, url.fragment());
        else if (url.hasFragment())
            HTML->scrollToAnchor(url.fragment());
        return;
    }
    PopupLinkClick(link, {});
}
