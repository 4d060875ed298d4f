// The composer's fields: modes, the account, the caption, the format, the
// header switches, signatures, recipients and the attachment list.
#include "compose/CCompose.h"

#include "compose/CAddressLookup.h"
#include "compose/CMailTo.h"
#include "compose/CRecipients.h"
#include "compose/IBodyEditor.h"
#include "compose/IComposeHost.h"
#include "foundation/CCodePages.h"
#include "foundation/FtwCommon.h"
#include "foundation/IAddressBooks.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CIndexItem.h"
#include "mail/model/CMailbox.h"
#include "mail/transport/COutgoingThread.h"
#include "shell/IComposeServices.h"
#include "shell/IMailServices.h"

#include <QFile>
#include <QFileInfo>

namespace {

TEntryResolver BookResolver()
{
    // The resolver passes an empty list and no history, so an entry is matched against the address
    // books alone. It uses default lookup settings, not the user's, and asks for the books at each
    // call.
    return [](const QString& entry, bool notLast) {
        return ResolveFirstMatchingEmail(entry, notLast, TLookupListState(), TLookupSettings(),
                                         TLookupSources{AddressBooks(), nullptr});
    };
}

// Indexed by AnswerKind, so the order is fixed. EditSubjectChange takes the first word for a value
// of 8 or more.
const char* const kKindWords[] = {"New", "Reply", "Reply all", "Forward", "Forward", "Redirect", "Edit", "Script"};

} // namespace

TComposeModel::TComposeModel(IBodyEditor& body, IComposeHost& host, TComposeServices& services,
                             const TComposeSettings& settings)
    : FBody(body), FHost(host), FServices(services), FSettings(settings)
{
    CharSet = FSettings.CharSet;
    CodePage = CodePages::CodePageOf(CharSet);
    MessageCodePage = CodePage;
    MessageCharSet = CharSet;
}

TComposeModel::~TComposeModel()
{
    // The jobs are waited for first, so none is still running when the files and the members go.
    // ClearInlineFiles takes the pictures it deletes off FTempFiles, and the loop removes what is
    // left.
    for (auto& job : FJobs)
        job->wait();
    ClearInlineFiles();
    for (const QString& file : FTempFiles)
        QFile::remove(file);
}

// --- Modes, account, caption ---

void TComposeModel::SetEditMode(quint8 mode)
{
    EditMode = mode;
    FHost.StateChanged();
}

TtwAccount* TComposeModel::GetCurrentAccount() const
{
    TtwAccounts* accounts = FServices.Accounts();
    const QString name = GetCurrentAccountName();
    // The result is null when there are no accounts, when the name is blank or when no account has
    // that name, so callers must check it.
    return accounts && !name.isEmpty() ? accounts->FindAccount(name) : nullptr;
}

QString TComposeModel::GetCurrentAccountName() const { return AccountsList.trimmed(); }

void TComposeModel::AccountsListChange()
{
    TtwAccount* account = GetCurrentAccount();
    if (!account)
        return;
    // Kind 5, "Redirect" in the caption, keeps the sender and reply address it has; the signature
    // changes for every kind.
    if (AnswerKind != 5) {
        EditReplyTo = account->ReplyTo;
        EditFrom = account->Email;
    }
    AccountSignatureName = account->Sig;
    InsertSigIntoMemo(account->Sig);
}

void TComposeModel::EditSubjectChange(bool fromUser)
{
    QString caption;
    if (EditMode == 2) {
        caption = QStringLiteral("Template");
        if (!TemplateName.isEmpty())
            caption += QStringLiteral(": ") + TemplateName;
    } else {
        // A reply with the subject "Lunch" is captioned "Reply, Lunch". With a blank subject the
        // recipients stand in, as in "Reply to Team", and with neither only the word remains.
        caption = QString::fromLatin1(kKindWords[AnswerKind < 8 ? AnswerKind : 0]);
        if (!EditSubject.trimmed().isEmpty())
            caption += QStringLiteral(", ") + EllipsizeWideText(EditSubject.trimmed(), 30);
        else if (!MemoTo.trimmed().isEmpty())
            caption += QStringLiteral(" to ") + EllipsizeWideText(MemoTo.trimmed(), 30);
    }
    Caption = caption.trimmed();
    FHost.SetCaption(Caption);
    // Changes made by the program leave Saved alone, so setting up the fields does not mark the
    // message as changed.
    if (fromUser)
        Saved = false;
}

void TComposeModel::SetCharSet()
{
    if (CharSet.isEmpty())
        CharSet = FSettings.CharSet;
}

void TComposeModel::SetFormat(int format)
{
    // A value other than the two styled formats falls back to plain.
    Format = format == cfStyled || format == cfBoth ? format : cfPlain;
    FHost.StateChanged();
}

void TComposeModel::EnableStyled()
{
    if (Format == cfPlain)
        SetFormat(cfStyled);
}

void TComposeModel::DisableStyled()
{
    if (Format != cfPlain)
        SetFormat(cfPlain);
}

void TComposeModel::BodyPasteStyled()
{
    EnableStyled();
    FBody.BodyPasteStyled();
}

void TComposeModel::BodyInsertImage()
{
    EnableStyled();
    const QString file = FBody.BodyInsertImage();
    // An empty name means that no picture was inserted. A file used twice is listed once.
    if (!file.isEmpty() && !InlineFiles.contains(file))
        InlineFiles << file;
}

void TComposeModel::EditGroupChange()
{
    // Modes 2 and 3 are not affected by the group field; otherwise a blank group gives mode 0 and
    // a filled one mode 1.
    if (EditMode == 2 || EditMode == 3)
        return;
    SetEditMode(EditGroup.trimmed().isEmpty() ? 0 : 1);
}

void TComposeModel::ToggleSplitMenu()
{
    // Once ChooseSplit has run, the user's choice stands and later changes in the counts no longer
    // alter it.
    if (SplitChosen)
        return;
    // The total must exceed the threshold: with a threshold of 20, 20 recipients leave the split
    // off and 21 turn it on.
    SplitChecked = FSettings.SMTPThreshold < ToCount + CcCount + BccCount;
}

void TComposeModel::ChooseSplit()
{
    SplitChosen = true;
    SplitChecked = !SplitChecked;
}

void TComposeModel::SetPriority(TmsPriority priority)
{
    Priority = priority;
    static const char* const words[] = {"Low", "Normal", "High"};
    // The priority is used as an index, so its values must run 0, 1, 2 in the order of the words.
    FHost.SetStatusPanel(13, QString::fromLatin1(words[priority]));
}

void TComposeModel::BtnRRClick()
{
    ReturnReceipt = !ReturnReceipt;
    FHost.StateChanged();
}

bool TComposeModel::HeaderVisible(int row) const
{
    // One character stands for each header row. With "101", row 1 is hidden, and row 3 is out of
    // range and counts as hidden.
    return row >= 0 && row < HeadersVisibility.size() && HeadersVisibility.at(row) == u'1';
}

void TComposeModel::SetHeaderVisible(int row, bool visible)
{
    if (row < 0 || row >= HeadersVisibility.size())
        return;
    HeadersVisibility[row] = visible ? u'1' : u'0';
    FHost.StateChanged();
}

void TComposeModel::SetSigMemoEnabled(bool enabled)
{
    SigMemoEnabled = enabled;
    FHost.StateChanged();
}

bool TComposeModel::SpellBeforeSending()
{
    if (FBody.BodySpellCheckAllBeforeSending())
        return true;
    if (!FSettings.AskSpell)
        return FSettings.SpellProceed;
    // The host can clear this flag through the reference. The answer then holds for the rest of
    // this composer and is handed to the services to keep; otherwise the question comes again next
    // time.
    bool askAgain = true;
    const bool proceed = FHost.AskContinueSending(askAgain);
    if (!askAgain) {
        FSettings.AskSpell = false;
        FSettings.SpellProceed = proceed;
        FServices.KeepSpellAnswer(proceed);
    }
    return proceed;
}

// --- Signatures ---

namespace {

TSignatureContext SignatureContext(const TComposeModel& model, const QString& folder)
{
    TSignatureContext context;
    context.SigFolder = folder;
    context.Account = model.GetCurrentAccount();
    context.EditingTemplate = model.EditMode == 2;
    return context;
}

} // namespace

void TComposeModel::InsertSigIntoMemo(const QString& name)
{
    const TSignatureLines sig = SignaturePaneLines(name, SignatureContext(*this, FSettings.SignaturesFolder));
    SignatureName = sig.Name;
    // This fills the signature pane and leaves the body alone. A signature that names no font
    // keeps the font set before.
    if (!sig.FontFace.isEmpty())
        SigFont.Name = sig.FontFace;
    MemoSig = sig.Lines;
}

int TComposeModel::InsertSig(const QString& name, bool lineBreak)
{
    // The returned position is where the inserted text starts, before the optional line break. A
    // signature without lines leaves the body untouched.
    int caret = FBody.BodyGetCursorPos();
    const TSignatureLines sig = SignatureInsertLines(name, SignatureContext(*this, FSettings.SignaturesFolder),
                                                     UseSignatureFont, SigFont, lineBreak);
    if (sig.Lines.isEmpty())
        return caret;
    caret = FBody.BodyGetCursorPos();
    if (lineBreak)
        FBody.BodyAddCRLF();
    if (sig.IsHtml)
        FBody.HTMLToBody(sig.Lines, true);
    else
        FBody.ANSIToBody(sig.Lines);
    return caret;
}

// --- Recipients ---

QStringList TComposeModel::ResolvedEntries(const QString& text)
{
    // The list is resolved twice because one entry can turn into several addresses, as a group
    // turns into its members. The joined result goes through the parser again.
    const TEntryResolver resolve = BookResolver();
    QStringList first;
    ResolveAddressList(text, first, false, resolve);
    QStringList entries;
    ResolveAddressList(first.join(u'\n'), entries, false, resolve);
    return entries;
}

int TComposeModel::ContactExit(QString& memo)
{
    const TResolvedAddresses resolved = ResolveAddresses(memo, BookResolver(), AddressBooks());
    memo = resolved.Text;
    if (resolved.Preference == TContactPreference::Plain)
        SetFormat(cfPlain);
    else if (resolved.Preference == TContactPreference::Styled)
        SetFormat(cfStyled);
    // The field is recognised by its address, so the caller must pass the member itself; a copy
    // would be resolved without updating any count.
    if (&memo == &MemoTo)
        ToCount = resolved.Count;
    else if (&memo == &MemoCc)
        CcCount = resolved.Count;
    else if (&memo == &MemoBcc)
        BccCount = resolved.Count;
    // This must follow the new counts, from which the split is decided. Only the To field appears
    // in the caption, so the others do not refresh it.
    ToggleSplitMenu();
    if (&memo == &MemoTo)
        EditSubjectChange();
    return resolved.Count;
}

void TComposeModel::InitMailTo(const QString& url, bool decode)
{
    const TMailTo mail = ParseMailTo(url, decode);
    auto add = [](QString& memo, const QStringList& lines) {
        for (const QString& line : lines)
            memo += (memo.isEmpty() ? QString() : QStringLiteral("\n")) + line;
    };
    add(MemoTo, mail.To);
    add(MemoCc, mail.Cc);
    add(MemoBcc, mail.Bcc);
    // A null subject leaves the current one in place, while an empty one that is not null replaces
    // it.
    if (!mail.Subject.isNull())
        EditSubject = mail.Subject;
    if (mail.HasBody)
        FBody.BodyAddPlainText(mail.Body);
}

void TComposeModel::AttachFile(const QString& path, TmsAttItem* part)
{
    ListAttach.append({path, part, {}});
    Saved = false;
    FHost.StateChanged();
}

void TComposeModel::BodyPrint()
{
    if (!FServices.CanPrintPreview())
        return;
    // The preview is built from the stored draft, so the current text is saved first. If no stored
    // item is found afterwards, nothing is shown.
    SaveToDraft();
    TtwMailbox* draft = FServices.DraftMailbox();
    TIndexItem* stored = DraftItem && draft ? draft->FindItem(*DraftItem) : nullptr;
    if (!stored)
        return;
    TmsMessage message;
    draft->LoadMessage(stored, &message, true);
    FServices.PrintPreviewMsg(message);
}

void TComposeModel::ClearInlineFiles()
{
    // Only the pictures this composer wrote into the private folder go.
    for (const QString& entry : InlineMap) {
        // An entry is a key, '=' and a path. Everything behind the first '=' is taken, so a path
        // that contains '=' stays whole.
        const QString path = entry.section(u'=', 1);
        if (FTempFiles.contains(path)) {
            QFile::remove(path);
            FTempFiles.removeAll(path);
        }
    }
    InlineFiles.clear();
    InlineMap.clear();
    InlineParts.Clear();
}
