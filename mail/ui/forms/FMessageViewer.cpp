#include "mail/ui/forms/FMessageViewer.h"

#include "mail/ui/CViewerLinks.h"
#include "shell/CInternalCommand.h"
#include "shell/forms/FAppViewer.h"

#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedLayout>

namespace {

// Status kind of the link under the pointer.
constexpr int kHoverStatusKind = 11;

} // namespace

TMessageViewer::TMessageViewer(QWidget* parent) : QWidget(parent)
{
    FStack = new QStackedLayout(this);
    FStack->setContentsMargins(0, 0, 0, 0);
    FHtml = new THtmlOverviewViewer(this);
    FPlaceholder = new QLabel(this);
    FPlaceholder->setAlignment(Qt::AlignCenter);
    FPlaceholder->setAutoFillBackground(true);
    FStack->addWidget(FHtml);
    FStack->addWidget(FPlaceholder);
    FDisplay = std::make_unique<TMessageDisplay>(*this);
    SetAllowedFolders({});
    Sender = {TCommandSender::TKind::MessageWindow, this};
    FHtml->OnHotSpotClick = [this](const QString& url) { HotSpotClick(url); };
    FHtml->OnHotSpotCovered = [this](const QString& url) {
        bool changes = true;
        const QString text = HotSpotCoveredText(url, &changes);
        if (changes && OnStatus)
            OnStatus(kHoverStatusKind, text);
    };
    FHtml->OnLoaded = [this](bool ok) {
        if (OnDocumentLoaded)
            OnDocumentLoaded(ok);
    };
}

TMessageViewer::~TMessageViewer()
{
    // The job may still hand over: it must find no view.
    FDisplay.reset();
}

void TMessageViewer::SetAllowedFolders(const QStringList& folders)
{
    FAllowed = folders;
    if (!FDisplay->PartFolder().isEmpty())
        FAllowed << FDisplay->PartFolder();
    FHtml->SetAllowedFolders(FAllowed);
}

void TMessageViewer::ShowPlaceholder(const QString& text)
{
    FPlaceholder->setText(text);
    FStack->setCurrentWidget(FPlaceholder);
}

QString TMessageViewer::PlaceholderText() const
{
    return FPlaceholder->text();
}

bool TMessageViewer::PlaceholderShown() const
{
    return FStack->currentWidget() == FPlaceholder;
}

void TMessageViewer::Clear()
{
    FDisplay->Cancel();
    FContentIds.clear();
    FHtml->SetContentIds({});
    FHtml->Clear();
    FStack->setCurrentWidget(FHtml);
}

int TMessageViewer::PictureWidth(const QString& path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    return size.isValid() ? size.width() : 0;
}

void TMessageViewer::SetDocumentFonts(const QString& family, int pointSize, const QString& monoFamily, int)
{
    FHtml->SetDefaultFont(family, pointSize);
    Q_UNUSED(monoFamily);
}

void TMessageViewer::LoadDocument(const QString& html, const QStringList& contentIds)
{
    FContentIds = contentIds;
    FHtml->SetContentIds(contentIds);
    FHtml->LoadDocument(html);
}

void TMessageViewer::ShowContent()
{
    FStack->setCurrentWidget(FHtml);
}

void TMessageViewer::HotSpotClick(const QString& url)
{
    const TViewerLinkTarget target = ClassifyViewerLink(url, FContentIds, FAllowed);
    switch (target.Kind) {
    case TViewerLink::Toggle:
        FHtml->RunAppScript(ToggleScript(target.Value));
        break;
    case TViewerLink::Anchor:
        FHtml->RunAppScript(AnchorScript(target.Value));
        break;
    case TViewerLink::Program:
    case TViewerLink::Web:
        HandleInternalLink(target.Value, Sender);
        break;
    case TViewerLink::MailTo:
        if (OnNewMessageTo)
            OnNewMessageTo(target.Value);
        break;
    case TViewerLink::News:
        if (OnGoToNewsgroup)
            OnGoToNewsgroup(target.Value);
        break;
    case TViewerLink::File:
        if (OnOpenFile)
            OnOpenFile(target.Value);
        break;
    case TViewerLink::Nothing:
        break;
    }
}

// Esc while a document is built: the job is dropped, the placeholder stays.
void TMessageViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && FDisplay->Busy()) {
        FDisplay->Cancel();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
