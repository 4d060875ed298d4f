#include "mail/ui/forms/FMailProp.h"

#include "foundation/CSecretStore.h"
#include "mail/model/CMailbox.h"
#include "mail/ui/CMailController.h"
#include "mail/ui/FIndex.h"
#include "shell/CMainSettings.h"
#include "shell/IMailFrame.h"
#include "shell/IUiServices.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The page OK was last pressed on, for the rest of the run.
int gActivePage = 0;

struct TColumnBox {
    char Code;
    const char* Caption;
};
constexpr TColumnBox kMainColumns[] = {
    {'1', "Subject"}, {'2', "From"}, {'3', "Sent"}, {'6', "Received"}, {'5', "To"},
    {'4', "Size"}, {'7', "Custom 1"}, {'8', "Custom 2"}, {'9', "Custom 3"},
};
constexpr TColumnBox kIconColumns[] = {
    {'d', "Mark"}, {'a', "Status"}, {'e', "Priority"}, {'b', "Attachments"}, {'c', "Downloaded"},
};

QGroupBox* ChoiceBox(const QString& title, const char* name, QRadioButton*& on, const QString& onText,
                     QRadioButton*& off, const QString& offText, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    box->setCheckable(true);
    auto* row = new QHBoxLayout(box);
    on = new QRadioButton(onText, box);
    off = new QRadioButton(offText, box);
    row->addWidget(on);
    row->addWidget(off);
    return box;
}

QCheckBox* Check(const QString& caption, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

TFrmMailProp::TFrmMailProp(IMailFrame& main, TMailController& controller, QWidget* parent)
    : QDialog(parent), FMain(main), FController(controller)
{
    setObjectName(QStringLiteral("FrmMailProp"));
    setWindowTitle(QStringLiteral("Properties for "));
    auto* layout = new QVBoxLayout(this);
    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    pc->addTab(BuildGeneralPage(), QStringLiteral("General"));
    pc->addTab(BuildColumnsPage(), QStringLiteral("Columns"));
    pc->addTab(BuildPrivacyPage(), QStringLiteral("Privacy"));
    if (gActivePage >= 0 && gActivePage < pc->count())
        pc->setCurrentIndex(gActivePage);
    layout->addWidget(pc);
    cbCustomParent = Check(QStringLiteral("Applies to sub-folders"), "cbCustomParent", this);
    layout->addWidget(cbCustomParent);
    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = buttons->addButton(QStringLiteral("Cance&l"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbCustom, &QCheckBox::clicked, this, [this] { cbCustomClick(); });
    connect(cbPass, &QCheckBox::clicked, this, [this] { cbPassClick(); });
}

QWidget* TFrmMailProp::BuildGeneralPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    cbThread = ChoiceBox(QStringLiteral("  Custom threading "), "cbThread", rbThreadOn, QStringLiteral("Enabled"),
                         rbThreadOff, QStringLiteral("Disabled"), page);
    cbPreview = ChoiceBox(QStringLiteral(" Custom preview pane "), "cbPreview", rbPreviewOn, QStringLiteral("Enabled"),
                          rbPreviewOff, QStringLiteral("Disabled"), page);
    cbIndexNarrow = ChoiceBox(QStringLiteral(" Custom pane layout "), "cbIndexNarrow", rbHorizontal,
                              QStringLiteral("Horizontal"), rbVertical, QStringLiteral("Vertical"), page);
    cbFavourite = Check(QStringLiteral("This is a favourite folder"), "cbFavourite", page);
    cbDontNotify = Check(QStringLiteral("Suppress new mail notification"), "cbDontNotify", page);
    cbCustomSort = Check(QStringLiteral("Remember sort order for this folder"), "cbCustomSort", page);
    for (QWidget* w : std::initializer_list<QWidget*>{cbThread, cbPreview, cbIndexNarrow, cbFavourite, cbDontNotify,
                                                      cbCustomSort})
        column->addWidget(w);
    column->addStretch();
    return page;
}

QWidget* TFrmMailProp::BuildColumnsPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    cbCustom = Check(QStringLiteral("Use custom column settings for this folder"), "cbCustom", page);
    column->addWidget(cbCustom);
    const auto group = [page](const QString& title, const char* name, const auto& boxes) {
        auto* box = new QGroupBox(title, page);
        box->setObjectName(QLatin1String(name));
        box->setCheckable(true);
        auto* grid = new QGridLayout(box);
        int n = 0;
        for (const TColumnBox& c : boxes) {
            QCheckBox* check = Check(QLatin1String(c.Caption), "", box);
            check->setObjectName(QStringLiteral("cbColumn") + QLatin1Char(c.Code));
            grid->addWidget(check, n / 3, n % 3);
            ++n;
        }
        return box;
    };
    gbMainColumns = group(QStringLiteral(" Show the following main columns: "), "gbMainColumns", kMainColumns);
    gbIconColumns = group(QStringLiteral(" Show the following iconic columns: "), "gbIconColumns", kIconColumns);
    column->addWidget(gbMainColumns);
    column->addWidget(gbIconColumns);
    column->addStretch();
    return page;
}

QWidget* TFrmMailProp::BuildPrivacyPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    cbPass = Check(QStringLiteral("Protect this folder with password:"), "cbPass", page);
    EditPass1 = new QLineEdit(page);
    EditPass1->setObjectName(QStringLiteral("EditPass1"));
    EditPass2 = new QLineEdit(page);
    EditPass2->setObjectName(QStringLiteral("EditPass2"));
    for (QLineEdit* edit : {EditPass1, EditPass2})
        edit->setEchoMode(QLineEdit::Password);
    form->addRow(cbPass, EditPass1);
    form->addRow(new QLabel(QStringLiteral("Verify:"), page), EditPass2);
    return page;
}

QCheckBox* TFrmMailProp::ColumnBox(QChar code) const
{
    return findChild<QCheckBox*>(QStringLiteral("cbColumn") + code);
}

void TFrmMailProp::LoadIni()
{
    if (!Mailbox)
        return;
    if (AskStoreFirst())
        return;
    if (TFrmIndex* list = FController.MessageList(); list && list->CurrentMailbox)
        list->SaveColumns();
    TtwMailbox* mailbox = Mailbox;
    IMailFrame& main = FMain;
    const TMailPropValues values =
        TMailProperties::Load(*mailbox, FMain.Settings().Program.ColOrder_v3, [&main, mailbox](const QString& caption) {
            return main.AskForPassword(mailbox->KnownPassword(TtwMailbox::TFolderSecret::Protection), caption);
        });
    Show(values);
    cbCustomClick();
    cbPassClick();
    FLocked = values.Locked;
    pc->setEnabled(true);
    cbCustom->setEnabled(!FLocked);
    cbPass->setEnabled(!FLocked);
    btnOK->setEnabled(!FLocked);
    SetTitle(FLocked ? QStringLiteral("Locked, wrong password for ") : QStringLiteral("Properties for "));
}

// A protected folder's password the secret store still has to give: the
// dialog waits for it without holding any window (Cancel closes it), then
// asks the user for the folder's password as it always does.
bool TFrmMailProp::AskStoreFirst()
{
    if (!Mailbox->Protected)
        return false;
    const QPointer<TFrmMailProp> self(this);
    TtwMailbox* mailbox = Mailbox;
    const auto answer = Mailbox->AskPassword(TtwMailbox::TFolderSecret::Protection,
                                             [self, mailbox](const TSecretAnswer& answer) {
        if (!self || self->Mailbox != mailbox)
            return;
        mailbox->TakePassword(TtwMailbox::TFolderSecret::Protection, answer);
        // The question runs from the event loop, not inside the store's reply.
        QTimer::singleShot(0, self, [self, mailbox] {
            if (self->Mailbox == mailbox)
                self->LoadIni();
        });
    });
    if (!answer)
        return false;
    pc->setEnabled(false);
    btnOK->setEnabled(false);
    SetTitle(QStringLiteral("Waiting for the keyring: "));
    return true;
}

void TFrmMailProp::SetTitle(const QString& start)
{
    setWindowTitle(FActivated ? start + Mailbox->GetFolderCaption() : start);
}

void TFrmMailProp::Show(const TMailPropValues& v)
{
    cbCustomParent->setChecked(v.CustomParent);
    cbFavourite->setChecked(v.Favourite);
    cbDontNotify->setChecked(v.DontNotify);
    cbThread->setChecked(v.CustomThreading);
    (v.ThreadingOn ? rbThreadOn : rbThreadOff)->setChecked(true);
    cbPreview->setChecked(v.PreviewCustom);
    (v.PreviewShow ? rbPreviewOn : rbPreviewOff)->setChecked(true);
    cbIndexNarrow->setChecked(v.IndexNarrowCustom);
    (v.IndexNarrow ? rbVertical : rbHorizontal)->setChecked(true);
    cbCustomSort->setChecked(v.CustomSort);
    cbCustom->setChecked(v.CustomColumns);
    for (const char c : TMailProperties::kColumnSaveOrder)
        if (QCheckBox* box = c ? ColumnBox(QLatin1Char(c)) : nullptr)
            box->setChecked(v.Columns.contains(QLatin1Char(c)));
    cbPass->setChecked(v.Protect);
    EditPass1->setText(v.Password);
    EditPass2->setText(v.Verify);
}

TMailPropValues TFrmMailProp::Values() const
{
    TMailPropValues v;
    v.CustomParent = cbCustomParent->isChecked();
    v.Favourite = cbFavourite->isChecked();
    v.DontNotify = cbDontNotify->isChecked();
    v.CustomThreading = cbThread->isChecked();
    v.ThreadingOn = rbThreadOn->isChecked();
    v.PreviewCustom = cbPreview->isChecked();
    v.PreviewShow = rbPreviewOn->isChecked();
    v.IndexNarrowCustom = cbIndexNarrow->isChecked();
    v.IndexNarrow = rbVertical->isChecked();
    v.CustomSort = cbCustomSort->isChecked();
    v.CustomColumns = cbCustom->isChecked();
    for (const char c : TMailProperties::kColumnSaveOrder)
        if (QCheckBox* box = c ? ColumnBox(QLatin1Char(c)) : nullptr; box && box->isChecked())
            v.Columns += QLatin1Char(c);
    v.Protect = cbPass->isChecked();
    v.Password = EditPass1->text();
    v.Verify = EditPass2->text();
    v.Locked = FLocked;
    return v;
}

void TFrmMailProp::cbCustomClick()
{
    const bool custom = cbCustom->isChecked();
    for (QGroupBox* group : {gbMainColumns, gbIconColumns}) {
        group->setChecked(custom);
        group->setEnabled(custom);
    }
}

void TFrmMailProp::cbPassClick()
{
    EditPass1->setEnabled(cbPass->isChecked());
    EditPass2->setEnabled(cbPass->isChecked());
}

void TFrmMailProp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// The folder's name goes after the caption once.
void TFrmMailProp::FormActivate()
{
    if (FActivated || !Mailbox)
        return;
    FActivated = true;
    setWindowTitle(windowTitle() + Mailbox->GetFolderCaption());
}

void TFrmMailProp::btnOKClick()
{
    if (!Mailbox || FLocked)
        return;
    const TMailPropValues values = Values();
    if (const QString refusal = TMailProperties::Refusal(values); !refusal.isEmpty()) {
        FMain.Ui().ShowMessage(refusal, TMessageKind::Warning);
        return;
    }
    gActivePage = pc->currentIndex();
    const TFrmIndex* list = FController.MessageList();
    QString warning;
    const bool saved = TMailProperties::Save(*Mailbox, values, list ? list->SortColumn : -1,
                                             list ? list->SortColumn2 : -1, &warning);
    if (!warning.isEmpty())
        FMain.Ui().ShowMessage(warning, TMessageKind::Warning);
    if (!saved)
        FMain.Ui().ShowMessage(QStringLiteral("The folder settings could not be saved: ") + Mailbox->GetPath(false),
                               TMessageKind::Error);
    ApplyToShownList();
    accept();
}

// The list takes the folder's new columns, preview, threading and layout
// as an opening would.
void TFrmMailProp::ApplyToShownList()
{
    if (FController.ShownMailbox() == Mailbox)
        FController.OpenMailbox(Mailbox, false);
}

void DisplayMailboxProperties(IMailFrame& main, TMailController& controller, TtwMailbox* mailbox, QWidget* parent)
{
    if (!mailbox)
        return;
    TFrmMailProp dialog(main, controller, parent);
    dialog.Mailbox = mailbox;
    dialog.LoadIni();
    dialog.exec();
}
