// The compose window as the mail controller's composer (IComposerWindow):
// one per window, owned by it, so it goes when the window closes.
#pragma once
#include "shell/IComposerService.h"

#include <QObject>

class TFrmCompose;
class TtwTemplates;

class TComposerWindow final : public QObject, public IComposerWindow {
    Q_OBJECT
public:
    TComposerWindow(TFrmCompose& window, TtwTemplates& templates);

    // The composer of a compose window; none for a window made elsewhere.
    static TComposerWindow* Of(TFrmCompose* window);

    bool Styled() const override;
    TColor BodyTextColour() const override;
    void SetKind(int kind) override;
    void SetEditMode(int mode) override;
    void SetAnswer(const TComposerAnswer& answer) override;
    void SetQueueFlags(bool fromOut, bool fromDraft) override;
    void SetEditedItem(TIndexItem* item, bool replaces) override;
    const TIndexItem* EditedItem() const override { return FEditedItem; }
    bool OpenMessage(TmsMessage& message, TIndexItem* item, int kind, const QString& templateName, bool insertSig,
                     bool show) override;
    void InitMailTo(const QString& url, bool decode) override;
    void AttachFiles(const QStringList& files) override;
    QStringList Attachments() const override;
    void EnableStyled() override;
    void DisableStyled() override;
    void KeepFormatLast() override;
    void SetRedirectFrom(const TmsMailAddress& sender) override;
    void BodyAddPlainText(const QString& text) override;
    void SendMail1Click() override;
    void ShowSaved() override;
    void BringToFront() override;
    void Close() override;
    QString Caption() const override;
    QObject* Form() const override;


private:
    TFrmCompose& FWindow;
    TtwTemplates& FTemplates;
    TIndexItem* FEditedItem = nullptr;
};
