// Templates in the composer: applying a template, saving the composer as
// one, and the tags of the template editor.
#include "compose/CCompose.h"

#include "compose/CComposeText.h"
#include "compose/CRecipients.h"
#include "compose/CTemplateFile.h"
#include "compose/CTemplates.h"
#include "compose/IBodyEditor.h"
#include "compose/IComposeHost.h"
#include "foundation/CHtmlBody.h"
#include "foundation/FtwCommon.h"
#include "mail/model/CAccounts.h"
#include "mail/model/CMessageFields.h"
#include "mail/model/CmsHeaders.h"
#include "shell/IComposeServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A header value never reads a file: "%file%" and "%random%" stay as written.
const QRegularExpression kFileTags(QStringLiteral("%(file|random)%"), QRegularExpression::CaseInsensitiveOption);
// Finds the words ExpandTemplateField has masked, with a \x01 on both sides in place of the
// percent signs.
const QRegularExpression kHeldTags(QStringLiteral("\x01(\\w+)\x01"));

} // namespace

// Expands the variables of one header value through ExpandMessageVariables, hiding the file tags
// from it first. "Re: %file%" is passed on as "Re: \x01file\x01", which no longer reads as a tag,
// and gets its percent signs back afterwards. The capture group keeps the letter case the user
// typed.
QString TComposeModel::ExpandTemplateField(const QString& value, TmsMessage* source)
{
    // In EditMode 2 the tags themselves are being edited, so the value comes back unexpanded and
    // SaveTemplate can write the tags out again.
    if (EditMode == 2 || value.isEmpty())
        return value;
    QString held = value;
    held.replace(kFileTags, QStringLiteral("\x01\\1\x01"));
    QStringList out;
    ExpandMessageVariables(source, out, {held}, false);
    // The expander delivers a list of lines; joining them with CR LF gives one string again, so a
    // value that expands to several lines keeps its breaks.
    QString text = out.join(QStringLiteral("\r\n"));
    text.replace(kHeldTags, QStringLiteral("%\\1%"));
    return text;
}

// Fills the composer from a template: header fields first, then background, attachments and
// pictures, and the body last. With bodyOnly the recipients, subject, account and other header
// fields stay as they are, but attachments are still added. With addBody the old body is not
// cleared, the template's background is ignored and no overwrite question is asked.
void TComposeModel::InsertTemplate(TtwTemplate* templ, TmsMessage* source, bool bodyOnly, bool addBody)
{
    // Only an explicit No stops here; any other answer goes on. A saved or invisible composer is
    // overwritten without a question.
    if (!Saved && !addBody && FHost.ComposerVisible()
        && FHost.Ask(QStringLiteral("This will overwrite your message. Are you sure?"), false) == TComposeAnswer::No)
        return;
    if (!templ)
        return;
    // Remembered so that SaveTemplateClick can write back to this template without asking for a
    // name.
    TemplateName = templ->Name;
    templ->LoadTemplate();
    if (!addBody) {
        FBody.BodyClear();
        InlineFiles.clear();
    }
    // The variables read this message: the one answered, the given one, or
    // the composer's own fields.
    TmsMessage variables;
    // For these four kinds SourceMessage wins even when the caller passed a source. For other
    // kinds source is handed on, and it is null when the call comes from one of the OpenTemplate
    // methods.
    const bool answered = AnswerKind == 1 || AnswerKind == 2 || AnswerKind == 3 || AnswerKind == 5;
    MakeVariableMessage(variables, answered ? &SourceMessage : source);

    QString subject;
    if (!bodyOnly) {
        // The template's recipients are added to those already in the memo, not put in their
        // place. A memo holding "a" and a template line "b" give "a\nb", one entry per line; an
        // empty template list leaves its memo untouched.
        for (auto [lines, memo] : {std::pair{&templ->ToLines, &MemoTo}, std::pair{&templ->CcLines, &MemoCc},
                                   std::pair{&templ->BccLines, &MemoBcc}}) {
            if (lines->isEmpty())
                continue;
            QStringList entries;
            ResolveAddressList(lines->join(u'\n'), entries, true, [](const QString& e, bool) { return e; });
            for (const QString& entry : std::as_const(entries))
                *memo += (memo->isEmpty() ? QString() : QStringLiteral("\n")) + entry;
            ContactExit(*memo);
        }
        // Kept aside until the body is expanded; an empty result later leaves the present subject
        // alone.
        subject = ExpandTemplateField(templ->Subject, &variables);
        TtwAccount* account = nullptr;
        if (TtwAccounts* accounts = FServices.Accounts(); accounts && !templ->Account.isEmpty())
            account = accounts->FindAccount(templ->Account);
        // An account the composer does not offer in AccountNames is ignored. The switch comes
        // before the From below, so a From given by the template is written last and stands.
        if (account && AccountNames.contains(account->Name, Qt::CaseInsensitive)) {
            AccountsList = account->Name;
            AccountsListChange();
        }
        // An empty From keeps the present one, while the reply address and the user header below
        // are overwritten even by empty values.
        if (!templ->From.isEmpty())
            EditFrom = ExpandTemplateField(templ->From, &variables);
        EditReplyTo = ExpandTemplateField(templ->ReplyTo, &variables);
        EditCustHead = ExpandTemplateField(templ->UserHeader, &variables);
        EditCustData = ExpandTemplateField(templ->UserHeaderData, &variables);
    }
    if (!addBody && !templ->Background.isEmpty()) {
        BackgroundFile = templ->Background;
        FBody.BodyLoadBackground(templ->Background);
    }
    for (const QString& file : std::as_const(templ->Attached))
        AttachFile(file);
    LoadTemplateImages(*templ);

    QStringList body = templ->Body;
    // EditMode 2 shows the body with its tags, for the same reason as in ExpandTemplateField.
    if (EditMode != 2) {
        QStringList expanded;
        ExpandMessageVariables(&variables, expanded, body, templ->Styled);
        body = expanded;
    }
    if (!bodyOnly && !subject.isEmpty())
        EditSubject = subject;
    if (templ->Styled) {
        RemoveBodyBackground(body);
        FBody.HTMLToBody(body, addBody);
        EnableStyled();
    } else {
        FBody.ANSIToBody(body);
        DisableStyled();
    }
    FHost.StateChanged();
}

// Replaces the inline pictures by those of the template. A readable file adds one entry to each of
// the three lists, and an unreadable one is skipped before any of them is touched, so the lists
// stay in step.
void TComposeModel::LoadTemplateImages(const TtwTemplate& templ)
{
    InlineFiles.clear();
    InlineMap.clear();
    InlineParts.Clear();
    for (const QString& file : templ.Encoded) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            continue;
        InlineFiles << file;
        const QString id = (QStringLiteral("cid:") + RandomAlnumString(20) + QStringLiteral("@tavomail")).toLower();
        // The entry reads "cid:...@tavomail=path". The id is letters, digits, ":" and "@", so the
        // first "=" always separates it from the path, even if the path holds one. Only the id is
        // lowercased; the path keeps its case.
        InlineMap << id + u'=' + file;
        auto* part = new TmsAttItem;
        part->Data = in.readAll();
        part->SetFileName(QFileInfo(file).fileName());
        InlineParts.Add(part);
    }
}

// Applies the whole template, header fields included, and asks first if an unsaved visible message
// would be lost.
void TComposeModel::OpenTemplate(int index)
{
    if (TtwTemplate* templ = TemplateAt(index))
        InsertTemplate(templ, nullptr, false, false);
}

// Replaces the body but leaves recipients, subject and account alone; the overwrite question still
// applies.
void TComposeModel::OpenTemplateBodyOnly(int index)
{
    if (TtwTemplate* templ = TemplateAt(index))
        InsertTemplate(templ, nullptr, true, false);
}

// Adds to the present body, so InsertTemplate skips the overwrite question.
void TComposeModel::OpenTemplateAddBody(int index)
{
    if (TtwTemplate* templ = TemplateAt(index))
        InsertTemplate(templ, nullptr, true, true);
}

// Gives null for a missing list or an index out of range, which the OpenTemplate methods take as
// nothing to do. The list keeps ownership, so the pointer must not be deleted or held after its
// entry is gone.
TtwTemplate* TComposeModel::TemplateAt(int index) const
{
    if (!Templates || index < 0 || index >= int(Templates->Items().size()))
        return nullptr;
    return Templates->Items()[size_t(index)].get();
}

// A cancelled input or a name of blanks ends it quietly. Unlike the question in InsertTemplate,
// anything but Yes stops here, so an existing template is replaced only on clear consent.
void TComposeModel::SaveasTemplate1Click()
{
    QString name;
    if (!FHost.InputText(QStringLiteral("Enter Template Name"), QStringLiteral("Enter the name to use for this template:"),
                         name)
        || name.trimmed().isEmpty())
        return;
    if (QFileInfo::exists(QDir(FSettings.TemplatesFolder).filePath(name + QStringLiteral(".txt")))
        && FHost.Ask(QStringLiteral("Template with the same name exists.\r\nDo you wish to overwrite it?"), false)
               != TComposeAnswer::Yes)
        return;
    SaveTemplate(name);
}

// TemplateName is set by InsertTemplate and by a successful SaveTemplate; from then on a click
// overwrites that template without a question.
void TComposeModel::SaveTemplateClick()
{
    if (TemplateName.isEmpty())
        SaveasTemplate1Click();
    else
        SaveTemplate(TemplateName);
}

// Collects the composer's fields for WriteTemplateFile, the counterpart of InsertTemplate.
// Recipient memos holding nothing but blanks leave their list empty, which InsertTemplate later
// skips.
TTemplateValues TComposeModel::TemplateValues()
{
    auto field = [](QString text) {
        text.remove(u'\r');
        text.remove(u'\n');
        return text.trimmed();
    };
    TTemplateValues v;
    for (auto [text, lines] : {std::pair{&MemoTo, &v.ToLines}, std::pair{&MemoCc, &v.CcLines},
                               std::pair{&MemoBcc, &v.BccLines}})
        if (!field(*text).isEmpty())
            *lines = QStringList{field(*text)};
    v.Subject = EditSubject.trimmed();
    // In EditMode 2 the account is stored only when it stands after the first place in
    // AccountNames; index 0 and an unknown name (-1) leave it unset. In other modes the current
    // account is stored in any case.
    if (EditMode != 2 || AccountNames.indexOf(GetCurrentAccountName()) > 0)
        v.Account = GetCurrentAccountName();
    TtwAccount* account = GetCurrentAccount();
    // A From equal to the account's own address is left out, so the template does not pin it.
    // Without an account no From is stored either.
    if (account && EditFrom.trimmed().compare(account->Email.trimmed(), Qt::CaseInsensitive) != 0)
        v.From = EditFrom.trimmed();
    v.ReplyTo = EditReplyTo.trimmed();
    v.UserHeader = EditCustHead.trimmed();
    v.UserHeaderData = EditCustData.trimmed();
    v.Background = BackgroundFile;
    for (const TAttachEntry& entry : std::as_const(ListAttach))
        v.Attached << entry.Caption;
    v.Encoded = InlineFiles;
    // Every format but plain counts as styled, so cfBoth is stored as HTML too.
    v.Styled = Format != cfPlain;
    if (v.Styled)
        FBody.BodyToHTML(v.Body);
    else
        FBody.BodyToANSI(v.Body);
    return v;
}

// Writes the template file and takes over the name only on success, so a failed "save as" does not
// redirect later saves. TemplatesChanged is announced in both cases, before the error is shown.
bool TComposeModel::SaveTemplate(const QString& name)
{
    QString error;
    const bool written = WriteTemplateFile(QDir(FSettings.TemplatesFolder).filePath(name + QStringLiteral(".txt")),
                                           TemplateValues(), &error);
    if (written) {
        TemplateName = name;
        // Only in EditMode 2 is the template the document itself; in an ordinary message a
        // template copy does not make the message saved.
        if (EditMode == 2)
            Saved = true;
    }
    FServices.TemplatesChanged();
    if (!written)
        FHost.ShowError(error);
    return written;
}

// Inserts a tag from its hint, asking for a detail when the hint holds an empty pair of quotes.
// For %header%"" the pair is at index 8, the answer "Subject" goes in at 9, between the quotes,
// and the body gets %header%"Subject". A hint without the pair goes in unchanged.
void TComposeModel::InsertTag(const QString& hint)
{
    if (hint.isEmpty())
        return;
    const int pair = int(hint.indexOf(QLatin1String("\"\"")));
    if (pair < 0) {
        FBody.BodyAddPlainText(hint);
        return;
    }
    QString answer;
    if (hint.startsWith(QLatin1String("%file%"), Qt::CaseInsensitive)) {
        answer = AskTagFile(QStringLiteral("Insert File from Template"));
    } else if (hint.startsWith(QLatin1String("%random%"), Qt::CaseInsensitive)) {
        answer = AskTagFile(QStringLiteral("Insert Random Line from File"));
    } else {
        const QString prompt = hint.startsWith(QLatin1String("%header%"), Qt::CaseInsensitive)
                                   ? QStringLiteral("Enter which header to insert:")
                                   : QStringLiteral("Extra tag details:");
        // "<" marks a cancelled question here and in AskTagFile. An empty answer is not a cancel:
        // the tag is then inserted with its quotes empty.
        if (!FHost.InputText(QStringLiteral("Tag Details"), prompt, answer))
            answer = QStringLiteral("<");
    }
    if (answer == QLatin1String("<"))
        return;
    QString text = hint;
    text.insert(pair + 1, answer);
    FBody.BodyAddPlainText(text);
}

QString TComposeModel::AskTagFile(const QString& title)
{
    const QString file = FHost.ChooseFile(title, QStringLiteral("All Files (*.*)|*.*"), FSettings.AttachFolder);
    return file.isEmpty() ? QStringLiteral("<") : file;
}

// The separator and "Organize Templates..." are present even without a template list; "Save as
// Template..." appears only on request.
QStringList TComposeModel::InitTemplates(bool saveAs) const
{
    QStringList items;
    if (Templates)
        Templates->GetTemplateNames(&items);
    items << QStringLiteral("-");
    if (saveAs)
        items << QStringLiteral("Save as Template...");
    items << QStringLiteral("Organize Templates...");
    return items;
}

void TComposeModel::OrganizeTemplates() { FServices.OpenFolder(FSettings.TemplatesFolder); }
