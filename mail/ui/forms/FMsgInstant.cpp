// The instant-reply panel under the page: a one-line prompt until the user
// enters it, then a taller memo with its "Instant Reply" button; Ctrl+Enter
// sends. The text goes out as a reply at once, without a composer.
#include "mail/ui/forms/FMsg.h"

#include "mail/model/CIndexItem.h"
#include "mail/ui/forms/FMessageViewer.h"
#include "shell/CMainSettings.h"
#include "shell/forms/FAppViewer.h"
#include "shell/forms/FSkinColours.h"

#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr int kPromptHeight = 30;
constexpr int kTypingHeight = 60;

} // namespace

void TFrmMsg::BuildInstantPanel()
{
    PnlInstant = new QFrame(this);
    PnlInstant->setObjectName(QStringLiteral("PnlInstant"));
    auto* row = new QHBoxLayout(PnlInstant);
    row->setContentsMargins(2, 2, 2, 2);
    MemoInstant = new QPlainTextEdit(PnlInstant);
    MemoInstant->setObjectName(QStringLiteral("MemoInstant"));
    // Tab leaves the memo for the next pane, as in every one-purpose memo here.
    MemoInstant->setTabChangesFocus(true);
    MemoInstant->installEventFilter(this);
    QObject::connect(MemoInstant, &QPlainTextEdit::textChanged, this, [this] { MemoInstantChange(); });
    row->addWidget(MemoInstant, 1);
    BtnInstantSend = new QPushButton(QStringLiteral("Instant\nReply"), PnlInstant);
    BtnInstantSend->setObjectName(QStringLiteral("BtnInstantSend"));
    QObject::connect(BtnInstantSend, &QPushButton::clicked, this, [this] { BtnInstantSendClick(); });
    row->addWidget(BtnInstantSend);
    PnlInstant->hide();
}

// The prompt names whom the reply goes to.
void TFrmMsg::UnfocusInstantPanel()
{
    const bool hadFocus = MemoInstant->hasFocus();
    FInstantTyping = false;
    BtnInstantSend->hide();
    BtnInstantSend->setEnabled(false);
    PnlInstant->setFixedHeight(kPromptHeight);
    QString to = GetHeaderField(FOwn.Headers, QStringLiteral("Reply-To")).trimmed();
    if (to.isEmpty())
        to = FOwn.Sender.Address;
    const QSignalBlocker quiet(MemoInstant);
    MemoInstant->setPlainText(to.isEmpty() ? QStringLiteral("Enter text for Instant Reply...")
                                           : QStringLiteral("Enter text for Instant Reply to %1...").arg(to));
    QFont font = MemoInstant->font();
    font.setItalic(true);
    MemoInstant->setFont(font);
    UpdateStyleSheet(MemoInstant, FMemoBorder + QStringLiteral("QPlainTextEdit { color: #808080; }"));
    if (hadFocus)
        FViewer->Html().View()->setFocus();
    if (!FSettings.Program.ShowInstantReply)
        PnlInstant->hide();
}

void TFrmMsg::FocusInstantPanel()
{
    FInstantTyping = true;
    PnlInstant->setFixedHeight(kTypingHeight);
    BtnInstantSend->show();
    QFont font = MemoInstant->font();
    font.setItalic(false);
    MemoInstant->setFont(font);
    UpdateStyleSheet(MemoInstant, FMemoBorder);
}

void TFrmMsg::MemoInstantChange()
{
    if (MemoInstant->hasFocus())
        BtnInstantSend->setEnabled(!MemoInstant->toPlainText().trimmed().isEmpty());
}

// Shown for a mail of the list that is no outgoing message, with "Show Instant Reply" on.
void TFrmMsg::ShowInstantPanelFor(const TIndexItem* item)
{
    PnlInstant->setVisible(item && FSettings.Program.ShowInstantReply && item->Kind == 0 && !item->IsOutgoing());
    UnfocusInstantPanel();
}

// "Instant Reply" of the Message menu: the panel shown and its memo entered.
void TFrmMsg::InstantReply1Click()
{
    if (IsEmptyMessage(FOwn) || FReadOnly)
        return;
    PnlInstant->show();
    MemoInstant->setFocus();
}

void TFrmMsg::BtnInstantSendClick()
{
    if (FReadOnly || !BtnInstantSend->isEnabled())
        return;
    // The memo's lines stay apart by carriage returns alone.
    const QString text = MemoInstant->toPlainText().replace(u'\n', u'\r');
    if (OnInstantReply)
        OnInstantReply(*this, text);
    UnfocusInstantPanel();
    const QSignalBlocker quiet(MemoInstant);
    MemoInstant->setPlainText(QStringLiteral("Done!"));
    if (OnCloseOnReply)
        OnCloseOnReply(*this);
}

bool TFrmMsg::MemoInstantEvent(QObject* watched, QEvent* event)
{
    if (watched != MemoInstant)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (!FInstantTyping) {
            const QSignalBlocker quiet(MemoInstant);
            MemoInstant->clear();
            FocusInstantPanel();
        }
        return false;
    case QEvent::FocusOut:
        if (FInstantTyping && MemoInstant->toPlainText().trimmed().isEmpty())
            UnfocusInstantPanel();
        return false;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ControlModifier)) {
            BtnInstantSendClick();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}
