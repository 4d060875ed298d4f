#include "mail/ui/FDisplayThread.h"

#include "mail/ui/CRemotePictures.h"

#include "foundation/CMainThreadQueue.h"
#include "foundation/CReplaceFile.h"
#include "foundation/FProcs.h"
#include "mail/model/CMessageAnalysis.h"
#include "mail/model/CmsAttachments.h"
#include "mail/ui/CMessageDisplay.h"

#include <QFileInfo>

TDisplayThread::TDisplayThread(const TmsMessage& message, TDocumentInput input, int request, TMessageDisplay* owner)
    : FInput(std::move(input)), FRequest(request), FOwner(owner)
{
    FMessage.Assign(message);
    setObjectName(QStringLiteral("Display"));
}

// The parts become files of the private folder, so that pictures, cards and
// attached messages show inline and "cid:" finds them.
void TDisplayThread::SaveParts()
{
    const TmsAttList& parts = FMessage.Attachments();
    if (PartFolder.isEmpty() || parts.Count() == 0)
        return;
    const QString folder = PartFolder + QString::number(FRequest) + u'/';
    if (!MakePrivateFolder(folder))
        return;
    for (int i = 0; i < parts.Count() && !Terminated(); ++i) {
        const TmsAttItem* part = parts.Items(i);
        QString name = QFileInfo(part->FileName).fileName();
        if (!name.isEmpty())
            name = CleanedFileName(name);
        if (name.isEmpty() || name.startsWith(u'.') || name.startsWith(u'-'))
            name = QStringLiteral("part") + QString::number(i + 1) + name;
        const QString path = folder + QString::number(i + 1) + u'_' + name;
        QString error;
        if (!ReplaceFile(path, part->Data, &error))
            continue;
        if (!part->ContentID.isEmpty())
            FInput.ContentIds << part->ContentID + u'=' + path;
        // Parts named "_alt" are the other form of the body, no attachment.
        if (!part->FileName.startsWith(QLatin1String("_alt")))
            FInput.Attachments << TDocumentAttachment{path, i, {}};
    }
}

void TDisplayThread::ShowProgress(int percent)
{
    if (percent == FProgress)
        return;
    FProgress = percent;
    QueueOnMainThread(FOwner, [owner = FOwner, percent] { owner->ShowProgress(percent); });
}

void TDisplayThread::run()
{
    TDocumentControl control;
    control.Canceled = [this] { return Terminated(); };
    control.Progress = [this](int percent) { ShowProgress(percent); };
    TDocumentResult result;
    try {
        if (FInput.ItemKind != ikMessage) {
            result.Lines = RenderPimPage(FInput.PimItem, FInput.PimSettings);
            result.FontName = FInput.PimSettings.IndexFont;
            result.FontSize = FInput.PimSettings.IndexFontSize;
        } else {
            SaveParts();
            result = TMessageDocument(FInput, FMessage, control).RenderMessage();
        }
    } catch (const std::exception&) {
        // A message the renderer cannot take leaves the window as it was.
        result = {};
    }
    ShowProgress(0);
    if (Terminated())
        return;
    // Remote pictures load only through the window's own fetches, and only
    // as this page's own addresses.
    result.PictureKey = NewPictureKey();
    result.Lines = QStringList{FramedDocument(result, result.PictureKey)};
    result.FrameStart = -1;
    auto shared = std::make_shared<TDocumentResult>(std::move(result));
    shared->ContentIds = FInput.ContentIds;
    QueueOnMainThread(FOwner, [owner = FOwner, shared, request = FRequest] { owner->HandOver(request, std::move(*shared)); });
}
