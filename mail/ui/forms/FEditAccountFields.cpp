// The editor's controls to and from its fields, the protocol layout, the
// new-account step, OK and the newsgroup page.
#include "mail/ui/forms/FEditAccount.h"
#include "shell/forms/FtwDrawing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

namespace {

// The values double as tab indexes in PC, from pgGeneral at 0 to pgSetup at 10, so the pages have
// to stand in the tab widget in this order. A page inserted in one place and not the other shifts
// each index after it.
enum TPage { pgGeneral, pgNews, pgIncoming, pgOutgoing, pgImap, pgNotification, pgFolders, pgTemplates, pgVirtual,
             pgPrivacy, pgSetup };

// One entry per line, with blank lines dropped and outer spaces cut: " a ", an empty line and "b"
// give the two entries "a" and "b".
QStringList Lines(const QPlainTextEdit* edit)
{
    QStringList lines = edit->toPlainText().split(u'\n');
    lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    for (QString& line : lines)
        line = line.trimmed();
    return lines;
}

// Leaves a field that already shows the text alone, so the cursor of the
// field being typed in stays where it is.
void SetText(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

// A text the box does not list gives index -1 and leaves the current choice as it is.
void Choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    if (index >= 0)
        box->setCurrentIndex(index);
}

} // namespace

// The account is kept by pointer, not copied, so it has to live as long as the window uses it.
// What the user edits stays in FEditor until BtnOKClick saves it; the name is the exception, as
// BtnNextClick writes it directly.
void TFrmEditAccount::SetAccount(TtwAccount* account, bool isNew)
{
    // Set before ShowFields, which ends in ApplyLayout, where the window title is made from this
    // account's name.
    FAccount = account;
    FEditor.LoadFromAccount(*account);
    ShowFields();
    EditAccountName->setText(account->Name);
    // A new account is held on the Setup page: with no tab bar and no OK button, "Next >" is the
    // way on, and BtnNextClick brings both back.
    PC->tabBar()->setVisible(!isNew);
    BtnOK->setVisible(!isNew);
    ShowTab(PC, pgSetup, isNew);
    PC->setCurrentIndex(isNew ? int(pgSetup) : int(pgGeneral));
    (isNew ? EditAccountName : FEditor.Fields.Protocol == apRSS ? EditInServer : EditName)->setFocus();
}

// The rule works on FEditor.Fields, not on the controls. Reading first keeps what was typed since
// the last read, because ShowFields then overwrites the controls with the fields; a control
// changed directly inside a rule would be overwritten in the same way.
void TFrmEditAccount::Apply(const std::function<void()>& rule)
{
    ReadFields();
    rule();
    ShowFields();
}

// Makes the fields match the controls, and has to run before code that uses the fields or calls
// ShowFields. Protocol, TrustedCert, CheckMailEnabled and OutCredentialsEnabled are not read here,
// so they keep the values the editor gave them. Sizes, days, intervals and ports are taken as
// plain text, without conversion.
void TFrmEditAccount::ReadFields()
{
    TAccountFields& f = FEditor.Fields;
    f.IsIncoming = GroupServer->isChecked();
    f.InServer = EditInServer->text();
    f.OutServer = EditOutServer->text();
    f.SameOutgoing = cbSameOutgoing->isChecked();
    f.User = EditInUser->text();
    f.Pass = EditInPass->text();
    f.InSSL = cbInSSL->isChecked();
    f.InStartTls = cbInStartTls->isChecked();
    f.CheckMail = cbCheckMail->isChecked();
    f.FullName = EditName->text();
    f.Email = EditEmail->text();
    // The visible list is the source here, so code that changes Fields.Subscribed must also refill
    // SubscribedList, or the next read undoes the change. Subscribe does so for this reason.
    f.Subscribed.clear();
    for (int i = 0; i < SubscribedList->count(); ++i)
        f.Subscribed << SubscribedList->item(i)->text();
    f.SkipBig = cbSkipBig->isChecked();
    f.SkipBigSize = EditSkipSize->text();
    f.LeaveMail = GroupLeave->isChecked();
    f.LeaveUntilDays = cbLeaveDays->isChecked();
    f.LeaveDays = EditLeaveDays->text();
    f.LeaveUntilTrashed = cbLeaveTrash->isChecked();
    f.CheckMailTimed = cbTimed->isChecked();
    f.Interval = EditInterval->text();
    f.TimedType = cbTimedType->currentIndex();
    f.InPortOn = cbPortIn->isChecked();
    f.InPort = EditPortIn->text();
    f.JunkFilters = cbJunk->isChecked();
    f.SyncAmount = EditSyncAmount->text();
    f.FetchAhead = cbFetchAhead->isChecked();
    f.SyncAuto = cbSyncAuto->isChecked();
    f.ReplyTo = EditReplyTo->text();
    f.Sig = cbSig->currentText();
    f.Tag = EditTag->text();
    f.URL = EditURL->text();
    f.OutAuth = EditOutAuth->isChecked();
    f.OutUser = EditOutUser->text();
    f.OutPass = EditOutPass->text();
    f.OutAuthType = cbOutAuthType->currentIndex();
    f.OutSSL = cbOutSSL->isChecked();
    f.OutTLS = cbOutTLS->isChecked();
    f.OutPortOn = cbPortOut->isChecked();
    f.OutPort = EditPortOut->text();
    f.IMAPMailbox = EditIMAPMailbox->text();
    f.IMAPRoot = EditIMAPRoot->text();
    f.IMAPAuthType = cbIMAPAuth->currentIndex();
    f.Sound = cbSound->isChecked();
    f.MsgAlert = cbMsgAlert->isChecked();
    f.Console = cbConsole->isChecked();
    f.TavoConsoleAlert = cbAlertTavoConsole->isChecked();
    f.LEDAlert = cbLED->isChecked();
    // A box without entries has an empty current text. Keeping the old value then stops a read
    // from wiping the account's folder: with no entries, a Mailbox of "In" stays "In".
    const auto entry = [](QComboBox* box, const QString& old) { return box->count() ? box->currentText() : old; };
    f.Mailbox = entry(cbInMailbox, f.Mailbox);
    f.SentMailbox = entry(cbOutMailbox, f.SentMailbox);
    f.DraftMailbox = entry(cbDraftMailbox, f.DraftMailbox);
    f.TrashMailbox = entry(cbTrashMailbox, f.TrashMailbox);
    f.JunkMailbox = entry(cbJunkMailbox, f.JunkMailbox);
    f.TemplateN = cbTemplateN->currentText();
    f.TemplateR = cbTemplateR->currentText();
    f.TemplateF = cbTemplateF->currentText();
    f.TemplateB = cbTemplateB->currentText();
    f.IncludeFilter = cbInclude->isChecked();
    f.IncludeList = Lines(IncludeList);
    f.ExcludeFilter = cbExclude->isChecked();
    f.ExcludeList = Lines(ExcludeList);
    f.EncryptIn = cbEncryptIn->isChecked();
    f.EncryptOut = cbEncryptOut->isChecked();
    f.EncryptPass = EditEncryptPass->text();
    f.EncryptConfirm = EditEncryptConfirm->text();
}

// Hides the label's whole parent widget when no certificate is stored, so whatever shares that row
// goes with it. It is separate from ShowFields because a newsgroup fetch can change this one
// field.
void TFrmEditAccount::ShowCertificate()
{
    const QString& cert = FEditor.Fields.TrustedCert;
    LblCert->setText(QStringLiteral("Trusted certificate: ") + cert);
    LblCert->parentWidget()->setVisible(!cert.isEmpty());
}

void TFrmEditAccount::ShowFields()
{
    const TAccountFields& f = FEditor.Fields;
    GroupServer->setChecked(f.IsIncoming);
    SetText(EditInServer, f.InServer);
    SetText(EditOutServer, f.OutServer);
    cbSameOutgoing->setChecked(f.SameOutgoing);
    SetText(EditInUser, f.User);
    SetText(EditInPass, f.Pass);
    cbInSSL->setChecked(f.InSSL);
    cbInStartTls->setChecked(f.InStartTls);
    // STARTTLS can be changed only while SSL is on. Disabling the box leaves its tick alone, so
    // the choice is still read and comes back when SSL is turned on again.
    cbInStartTls->setEnabled(f.InSSL);
    cbCheckMail->setChecked(f.CheckMail);
    cbCheckMail->setEnabled(f.CheckMailEnabled);
    SetText(EditName, f.FullName);
    SetText(EditEmail, f.Email);
    ShowCertificate();
    // Refilling deletes the old rows and with them the selection, so no item pointer taken from
    // this list may be used after ShowFields.
    SubscribedList->clear();
    SubscribedList->addItems(f.Subscribed);
    cbSkipBig->setChecked(f.SkipBig);
    SetText(EditSkipSize, f.SkipBigSize);
    GroupLeave->setChecked(f.LeaveMail);
    cbLeaveDays->setChecked(f.LeaveUntilDays);
    SetText(EditLeaveDays, f.LeaveDays);
    cbLeaveTrash->setChecked(f.LeaveUntilTrashed);
    cbTimed->setChecked(f.CheckMailTimed);
    SetText(EditInterval, f.Interval);
    cbTimedType->setCurrentIndex(f.TimedType);
    cbPortIn->setChecked(f.InPortOn);
    SetText(EditPortIn, f.InPort);
    // The port field shows only while a custom port is ticked. Its text is kept while hidden and
    // ReadFields still takes it.
    EditPortIn->setVisible(f.InPortOn);
    cbJunk->setChecked(f.JunkFilters);
    SetText(EditSyncAmount, f.SyncAmount);
    cbFetchAhead->setChecked(f.FetchAhead);
    cbSyncAuto->setChecked(f.SyncAuto);
    SetText(EditReplyTo, f.ReplyTo);
    Choose(cbSig, f.Sig);
    SetText(EditTag, f.Tag);
    SetText(EditURL, f.URL);
    EditOutAuth->setChecked(f.OutAuth);
    SetText(EditOutUser, f.OutUser);
    SetText(EditOutPass, f.OutPass);
    cbOutAuthType->setCurrentIndex(f.OutAuthType);
    cbOutSSL->setChecked(f.OutSSL);
    cbOutTLS->setChecked(f.OutTLS);
    cbOutTLS->setEnabled(f.OutSSL);
    for (QWidget* w : std::initializer_list<QWidget*>{EditOutAuth, cbOutSSL})
        w->setEnabled(f.OutCredentialsEnabled);
    cbPortOut->setChecked(f.OutPortOn);
    SetText(EditPortOut, f.OutPort);
    EditPortOut->setVisible(f.OutPortOn);
    SetText(EditIMAPMailbox, f.IMAPMailbox);
    SetText(EditIMAPRoot, f.IMAPRoot);
    cbIMAPAuth->setCurrentIndex(f.IMAPAuthType);
    cbSound->setChecked(f.Sound);
    cbMsgAlert->setChecked(f.MsgAlert);
    cbConsole->setChecked(f.Console);
    cbAlertTavoConsole->setChecked(f.TavoConsoleAlert);
    cbLED->setChecked(f.LEDAlert);
    Choose(cbInMailbox, f.Mailbox);
    Choose(cbOutMailbox, f.SentMailbox);
    Choose(cbDraftMailbox, f.DraftMailbox);
    Choose(cbTrashMailbox, f.TrashMailbox);
    Choose(cbJunkMailbox, f.JunkMailbox);
    Choose(cbTemplateN, f.TemplateN);
    Choose(cbTemplateR, f.TemplateR);
    Choose(cbTemplateF, f.TemplateF);
    Choose(cbTemplateB, f.TemplateB);
    cbInclude->setChecked(f.IncludeFilter);
    IncludeList->setPlainText(f.IncludeList.join(u'\n'));
    cbExclude->setChecked(f.ExcludeFilter);
    ExcludeList->setPlainText(f.ExcludeList.join(u'\n'));
    cbEncryptIn->setChecked(f.EncryptIn);
    cbEncryptOut->setChecked(f.EncryptOut);
    SetText(EditEncryptPass, f.EncryptPass);
    SetText(EditEncryptConfirm, f.EncryptConfirm);
    // One encrypted direction is enough to need the password: EncryptIn off and EncryptOut on
    // leaves these enabled, and both off disables them.
    for (QWidget* w : std::initializer_list<QWidget*>{EditEncryptPass, EditEncryptConfirm, LblEncryptWarning})
        w->setEnabled(f.EncryptIn || f.EncryptOut);
    ApplyLayout();
}

// Shows what the current protocol needs. General and Incoming are missing from the table because
// no protocol hides them here, and Setup because it depends on the account being new, which
// SetAccount and BtnNextClick decide. It runs at the end of each ShowFields, so a rule that
// changes Protocol changes the pages at once.
void TFrmEditAccount::ApplyLayout()
{
    const TAccountLayout l = TAccountEditor::LayoutOf(FEditor.Fields.Protocol);
    const std::pair<TPage, bool> pages[] = {{pgNews, l.NewsPage},           {pgOutgoing, l.OutgoingPage},
                                            {pgImap, l.ImapPage},           {pgNotification, l.NotificationPage},
                                            {pgFolders, l.FoldersPage},     {pgTemplates, l.TemplatesPage},
                                            {pgVirtual, l.VirtualPage},     {pgPrivacy, l.PrivacyPage}};
    for (const auto& [page, shown] : pages)
        ShowTab(PC, page, shown);
    GroupLeave->setVisible(l.LeaveGroup);
    PanelSkip->setVisible(l.SkipBig);
    PanelOutServer->setVisible(l.OutgoingPanel);
    PanelUser->setVisible(l.UserPanel);
    GroupPersonal->setVisible(l.PersonalGroup);
    LblInServer->setText(l.ServerLabel);
    LblOutMailbox->setVisible(l.OutgoingFolder);
    cbOutMailbox->setVisible(l.OutgoingFolder);
    setWindowTitle(FEditor.Caption(FAccount ? FAccount->Name : QString()));
}

// Ends the Setup step. A refused name leaves the window on that page with nothing changed; without
// a CheckName handler any name passes, an empty one included.
void TFrmEditAccount::BtnNextClick()
{
    const QString name = EditAccountName->text().trimmed();
    QString error;
    if (CheckName && !CheckName(name, &error)) {
        if (ShowError)
            ShowError(error);
        EditAccountName->setFocus();
        return;
    }
    // Read before the type is chosen, so that ChooseAccountType works on current fields and the
    // ShowFields below shows its result instead of the old controls.
    ReadFields();
    // The position in this array is the number given to ChooseAccountType: 0 for rbPOP, 1 for
    // rbIMAP, 2 for rbNews and 3 for rbRSS. Reordering it would create accounts of another type.
    const QRadioButton* types[] = {rbPOP, rbIMAP, rbNews, rbRSS};
    for (int type = 0; type < 4; ++type)
        if (types[type]->isChecked())
            FEditor.ChooseAccountType(type);
    // Written to the account now, not at OK, since the ShowFields below takes the window title
    // from it.
    FAccount->Name = name;
    ShowTab(PC, pgSetup, false);
    PC->tabBar()->show();
    BtnOK->show();
    ShowFields();
    PC->setCurrentIndex(pgGeneral);
    (FEditor.Fields.Protocol == apRSS ? EditInServer : EditName)->setFocus();
}

// Nothing reaches the account until CheckOk passes. On failure the window stays open, turned to
// the page that holds the refused field.
void TFrmEditAccount::BtnOKClick()
{
    ReadFields();
    QString error;
    TAccountEditor::TOkField field = TAccountEditor::TOkField::ReplyTo;
    if (!FEditor.CheckOk(&error, &field)) {
        PC->setCurrentIndex(field == TAccountEditor::TOkField::ReplyTo ? pgOutgoing : pgGeneral);
        if (ShowError)
            ShowError(error);
        // A refused reply address only opens the Outgoing page; for either server the whole text
        // is also selected, so typing replaces it.
        QLineEdit* edit = field == TAccountEditor::TOkField::InServer    ? EditInServer
                          : field == TAccountEditor::TOkField::OutServer ? EditOutServer
                                                                         : nullptr;
        if (edit) {
            edit->setFocus();
            edit->selectAll();
        }
        return;
    }
    QString warning;
    // A warning does not stop the save: the account is already written when the text is shown, and
    // the window closes afterwards.
    FEditor.SaveToAccount(*FAccount, &warning);
    if (!warning.isEmpty() && ShowError)
        ShowError(warning);
    accept();
}

void TFrmEditAccount::BtnNNTPRefreshClick()
{
    if (!FetchNewsgroups)
        return;
    // The fetch uses the server and login as typed, even if they were never saved.
    ReadFields();
    const TAccountFields& f = FEditor.Fields;
    TNewsgroupFetch fetch = FEditor.NewsgroupFetch();
    // Without an approval handler the certificate is refused. An approved fingerprint goes into
    // the editor's fields, not directly into the account.
    fetch.ApproveCertificate = [this](const QString& fingerprint, const QString& reason) {
        if (!ApproveCertificate || !ApproveCertificate(*FAccount, fingerprint, reason))
            return false;
        FEditor.Fields.TrustedCert = fingerprint;
        return true;
    };
    // Keeps the settings from being edited or saved while the fetch runs; both are enabled again
    // after the rows are in.
    PC->setEnabled(false);
    BtnOK->setEnabled(false);
    BtnNNTPStop->setEnabled(true);
    const QStringList groups = FetchNewsgroups(fetch, this);
    {
        // Setting a check state emits itemChanged. Blocking the signals keeps these rows from
        // being handled as ticks made by the user.
        const QSignalBlocker block(AllGroupTree);
        AllGroupTree->setUpdatesEnabled(false);
        for (const QString& name : groups) {
            auto* item = new QListWidgetItem(name, AllGroupTree);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(f.Subscribed.contains(name) ? Qt::Checked : Qt::Unchecked);
        }
        AllGroupTree->setUpdatesEnabled(true);
    }
    // The approval callback may have stored a new fingerprint during the fetch.
    ShowCertificate();
    PC->setEnabled(true);
    BtnOK->setEnabled(true);
    BtnNNTPStop->setEnabled(false);
}

void TFrmEditAccount::AllGroupChecked(int row)
{
    const QListWidgetItem* item = AllGroupTree->item(row);
    if (item)
        Subscribe(item->text(), item->checkState() == Qt::Checked);
}

// Reads the controls first, so the change applies to the list as shown. Adding a name already
// there does nothing, and removing takes out each copy: from "a", "b", adding "b" changes nothing
// and removing "a" leaves "b".
void TFrmEditAccount::Subscribe(const QString& name, bool subscribed)
{
    ReadFields();
    QStringList& list = FEditor.Fields.Subscribed;
    if (subscribed && !list.contains(name))
        list << name;
    if (!subscribed)
        list.removeAll(name);
    SubscribedList->clear();
    SubscribedList->addItems(list);
}

void TFrmEditAccount::BtnNNTPUnsubClick()
{
    const QList<QListWidgetItem*> selected = SubscribedList->selectedItems();
    // The names are copied because Subscribe clears SubscribedList, which deletes the items that
    // selected points to.
    QStringList names;
    for (const QListWidgetItem* item : selected)
        names << item->text();
    for (const QString& name : names) {
        const QList<QListWidgetItem*> rows = AllGroupTree->findItems(name, Qt::MatchExactly);
        // Unticking the rows must not come back as a user's change, as Subscribe is called
        // directly below. A name with no row in AllGroupTree is still unsubscribed there.
        const QSignalBlocker block(AllGroupTree);
        for (QListWidgetItem* row : rows)
            row->setCheckState(Qt::Unchecked);
        Subscribe(name, false);
    }
}

// Stopping the timer first makes each start give one lookup. The names are collected in row order,
// so the index LookupGroup returns is also the row to select; a negative one leaves the current
// row alone.
void TFrmEditAccount::TimerNNTPLookupTimer()
{
    FLookupTimer.stop();
    QStringList groups;
    groups.reserve(AllGroupTree->count());
    for (int i = 0; i < AllGroupTree->count(); ++i)
        groups << AllGroupTree->item(i)->text();
    const int row = TAccountEditor::LookupGroup(groups, EditNNTPAdd->text());
    if (row < 0)
        return;
    AllGroupTree->setCurrentRow(row);
    AllGroupTree->scrollToItem(AllGroupTree->item(row));
}

// Takes the typed name as it stands, so a group that was never fetched can be subscribed too.
void TFrmEditAccount::EditNNTPAddButtonClick()
{
    const QString typed = EditNNTPAdd->text();
    if (!typed.isEmpty())
        Subscribe(typed, true);
}
