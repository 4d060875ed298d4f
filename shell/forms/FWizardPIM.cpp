/*
 * Builds the wizard's pages in code and ties their fields to a model that is handed in. What the
 * user types or ticks goes into FModel at once through signal handlers, and ShowModel copies the
 * model's values back into the widgets. The model also decides the page, the enabled buttons and
 * what the upgrade link does, so a click changes FModel first and the window is refreshed from it
 * afterwards. The pages must be built before ShowModel or ShowPage runs, since both use the
 * widgets stored on the way.
 */
#include "shell/forms/FWizardPIM.h"

#include "foundation/CTranslate.h"
#include "shell/CSetupWizardModel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QLabel* TextLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The edit and its label start without a parent; adding the row hands both to the group box that
// carries the form. The buddy link makes the caption's & letter move the focus to the edit.
QLineEdit* LabelledEdit(QFormLayout* form, const QString& caption, const char* name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    auto* label = new QLabel(caption);
    label->setBuddy(edit);
    form->addRow(label, edit);
    return edit;
}

QCheckBox* CheckBox(const QString& caption, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

// The model is kept by reference and must outlive the dialog, because the handlers use it as long
// as the window lives. CustomizeWindowHint with just the title hint asks for a title bar without a
// close button or system menu; Escape still closes the dialog through QDialog.
TFrmSetupWizardPIM::TFrmSetupWizardPIM(TSetupWizardModel& model, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), FModel(model)
{
    setObjectName(QStringLiteral("FrmSetupWizardPIM"));
    setWindowTitle(model.Caption());
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setPixmap(QPixmap(QStringLiteral(":/artwork/WIZARDSPLASH")));
    Image->setAlignment(Qt::AlignTop);
    pc = new QStackedWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    Tab1 = MakeTab1();
    Tab1a = MakeTab1a();
    Tab2 = MakeTab2();
    pc->addWidget(Tab1);
    pc->addWidget(Tab1a);
    pc->addWidget(Tab2);

    BtnBack = new QPushButton(SorlaTr("< Back"), this);
    BtnBack->setObjectName(QStringLiteral("BtnBack"));
    BtnNext = new QPushButton(SorlaTr("&Next >"), this);
    BtnNext->setObjectName(QStringLiteral("BtnNext"));
    BtnFinish = new QPushButton(SorlaTr("&Finish"), this);
    BtnFinish->setObjectName(QStringLiteral("BtnFinish"));
    connect(BtnBack, &QPushButton::clicked, this, &TFrmSetupWizardPIM::BtnBackClick);
    connect(BtnNext, &QPushButton::clicked, this, &TFrmSetupWizardPIM::BtnNextClick);
    connect(BtnFinish, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnBack);
    buttons->addWidget(BtnNext);
    buttons->addSpacing(12);
    buttons->addWidget(BtnFinish);
    auto* right = new QVBoxLayout;
    right->addWidget(pc, 1);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Image);
    layout->addLayout(right, 1);
    setFixedSize(620, 400);
    ShowModel();
    ShowPage();
}

QWidget* TFrmSetupWizardPIM::MakeTab1()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Tab1"));
    LblThankYou = new QLabel(FModel.ThankYou(), page);
    LblThankYou->setObjectName(QStringLiteral("LblThankYou"));
    QFont bold = LblThankYou->font();
    bold.setBold(true);
    LblThankYou->setFont(bold);
    LabelUpgrade = new QLabel(FModel.UpgradeHtml(), page);
    LabelUpgrade->setObjectName(QStringLiteral("LabelUpgrade"));
    LabelUpgrade->setTextFormat(Qt::RichText);
    LabelUpgrade->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(LabelUpgrade, &QLabel::linkActivated, this, &TFrmSetupWizardPIM::LabelUpgradeLinkClick);
    auto* group = new QGroupBox(SorlaTr(" Personal Information "), page);
    auto* form = new QFormLayout(group);
    EditFullName = LabelledEdit(form, SorlaTr("&Your name:"), "EditFullName");
    EditEmail = LabelledEdit(form, SorlaTr("Your &e-mail address:"), "EditEmail");
    // textEdited is sent for the user's typing and not for setText, so filling the fields from the
    // model neither writes back to it nor sets off new guesses from the address.
    connect(EditFullName, &QLineEdit::textEdited, this, [this](const QString& text) { FModel.SetFullName(text); });
    connect(EditEmail, &QLineEdit::textEdited, this, &TFrmSetupWizardPIM::EditEmailChange);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(LblThankYou);
    layout->addWidget(LabelUpgrade);
    layout->addWidget(TextLabel(SorlaTr("Please fill in your basic personal information to setup your \nemail account."), page));
    layout->addWidget(group);
    layout->addWidget(TextLabel(SorlaTr("Proceed to Step 2, or press Finish to start the application."), page));
    layout->addStretch();
    return page;
}

QWidget* TFrmSetupWizardPIM::MakeTab1a()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Tab1a"));
    auto* group = new QGroupBox(SorlaTr(" Email Account Information "), page);
    auto* form = new QFormLayout(group);
    form->addRow(TextLabel(SorlaTr("Some of the fields are guessed, correct if wrong:"), group));
    EditPOPServer = LabelledEdit(form, SorlaTr("&Incoming Server:"), "EditPOPServer");
    EditPOPAccount = LabelledEdit(form, SorlaTr("Incoming Server &Username:"), "EditPOPAccount");
    EditPOPPass = LabelledEdit(form, SorlaTr("Incoming Server &Password:"), "EditPOPPass");
    EditPOPPass->setEchoMode(QLineEdit::Password);
    EditSMTP = LabelledEdit(form, SorlaTr("&SMTP (outgoing) Server:"), "EditSMTP");
    RbPOP = new QRadioButton(SorlaTr("POP"), group);
    RbIMAP = new QRadioButton(SorlaTr("IMAP"), group);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(RbPOP);
    kinds->addWidget(RbIMAP);
    kinds->addStretch();
    form->addRow(SorlaTr("Incoming Server Is:"), kinds);
    connect(EditPOPServer, &QLineEdit::textEdited, this, [this](const QString& t) { FModel.SetIncomingServer(t); });
    connect(EditPOPAccount, &QLineEdit::textEdited, this, [this](const QString& t) { FModel.SetIncomingUser(t); });
    connect(EditPOPPass, &QLineEdit::textEdited, this, [this](const QString& t) { FModel.SetIncomingPassword(t); });
    connect(EditSMTP, &QLineEdit::textEdited, this, [this](const QString& t) { FModel.SetSmtpServer(t); });
    // Radio buttons with the same parent exclude each other, so one connection covers both:
    // choosing POP switches IMAP off and this handler gets false. It also runs when ShowModel
    // changes the choice, and then stores the value the model already has.
    connect(RbIMAP, &QRadioButton::toggled, this, [this](bool on) { FModel.Imap = on; });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(TextLabel(SorlaTr("The account below is where your mail is kept. Your provider gives these "
                                        "settings; the program tries them when it first checks mail."),
                                page));
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget* TFrmSetupWizardPIM::MakeTab2()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Tab2"));
    cbJunk = CheckBox(SorlaTr("Enable Junk Mail filtering"), "cbJunk", page);
    cbLMOS = CheckBox(SorlaTr("When checking mail, leave mail on server"), "cbLMOS", page);
    auto* group = new QGroupBox(SorlaTr(" Import Data "), page);
    cbPWizard = CheckBox(SorlaTr("Import data from another installation"), "cbPWizard", group);
    cbMWizard = CheckBox(SorlaTr("Run the mailbox import wizard"), "cbMWizard", group);
    cbAWizard = CheckBox(SorlaTr("Run the address book import wizard"), "cbAWizard", group);
    cbCWizard = CheckBox(SorlaTr("Run the calendar import wizard"), "cbCWizard", group);
    auto* imports = new QVBoxLayout(group);
    for (QCheckBox* box : {cbPWizard, cbMWizard, cbAWizard, cbCWizard})
        imports->addWidget(box);
    connect(cbJunk, &QCheckBox::toggled, this, [this](bool on) { FModel.JunkFilter = on; });
    connect(cbLMOS, &QCheckBox::toggled, this, [this](bool on) { FModel.LeaveOnServer = on; });
    // The model keeps the boxes exclusive; the window shows what it decided.
    connect(cbPWizard, &QCheckBox::clicked, this, [this](bool on) {
        // ShowModel can set the four import boxes without starting these handlers again, because
        // clicked, unlike toggled, is not sent for setChecked. With toggled, correcting one box
        // would call back into the model halfway through the refresh.
        FModel.SetImportOtherInstallation(on);
        ShowModel();
    });
    // One loop serves the three boxes. The names come from a structured binding, which a C++17
    // lambda cannot capture directly; "which = which" makes a copy that stays valid after this
    // array is gone.
    const std::pair<QCheckBox*, TSetupWizardModel::TImportWizard> wizards[] = {
        {cbMWizard, TSetupWizardModel::ImportMailboxes},
        {cbAWizard, TSetupWizardModel::ImportAddressBooks},
        {cbCWizard, TSetupWizardModel::ImportCalendar}};
    for (const auto& [box, which] : wizards)
        connect(box, &QCheckBox::clicked, this, [this, which = which](bool on) {
            FModel.SetImportWizard(which, on);
            ShowModel();
        });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(cbJunk);
    layout->addWidget(cbLMOS);
    layout->addWidget(group);
    layout->addWidget(TextLabel(SorlaTr("Press Finish to start the application."), page));
    layout->addStretch();
    return page;
}

// Fills the fields of all pages, whichever is showing. setText puts the cursor at the end, so a
// call from an edit's own handler would disturb the typing; it is called from the constructor and
// from the import boxes, which share no page with the edits.
void TFrmSetupWizardPIM::ShowModel()
{
    EditFullName->setText(FModel.FullName());
    EditEmail->setText(FModel.Email());
    EditPOPServer->setText(FModel.IncomingServer());
    EditPOPAccount->setText(FModel.IncomingUser());
    EditPOPPass->setText(FModel.IncomingPassword());
    EditSMTP->setText(FModel.SmtpServer());
    (FModel.Imap ? RbIMAP : RbPOP)->setChecked(true);
    cbJunk->setChecked(FModel.JunkFilter);
    cbLMOS->setChecked(FModel.LeaveOnServer);
    cbPWizard->setChecked(FModel.ImportOtherInstallation());
    cbMWizard->setChecked(FModel.ImportWizard(TSetupWizardModel::ImportMailboxes));
    cbAWizard->setChecked(FModel.ImportWizard(TSetupWizardModel::ImportAddressBooks));
    cbCWizard->setChecked(FModel.ImportWizard(TSetupWizardModel::ImportCalendar));
}

void TFrmSetupWizardPIM::ShowPage()
{
    // The model's page number indexes this array directly, so it must be 0, 1 or 2 and the order
    // must match: 1 shows Tab1a and 2 shows Tab2. The order in the stack does not matter here,
    // since the page is chosen by pointer.
    QWidget* const pages[] = {Tab1, Tab1a, Tab2};
    pc->setCurrentWidget(pages[FModel.Page()]);
    BtnBack->setEnabled(FModel.CanGoBack());
    BtnNext->setEnabled(FModel.CanGoNext());
    // Enter goes on while there is a next page, and finishes on the last.
    BtnNext->setDefault(FModel.CanGoNext());
    BtnFinish->setDefault(!FModel.CanGoNext());
}

// The model takes the new address first, then the server and user fields are read back from it, as
// they may follow the address. The address field is not rewritten, which would throw the cursor to
// the end while the user types in the middle.
void TFrmSetupWizardPIM::EditEmailChange(const QString& email)
{
    FModel.EditEmailChange(email);
    EditPOPServer->setText(FModel.IncomingServer());
    EditPOPAccount->setText(FModel.IncomingUser());
    EditSMTP->setText(FModel.SmtpServer());
}

// The model moves first and ShowPage then reads the new page and button states from it; in the
// other order the window would stay one step behind.
void TFrmSetupWizardPIM::BtnNextClick()
{
    FModel.BtnNextClick();
    ShowPage();
}

void TFrmSetupWizardPIM::BtnBackClick()
{
    FModel.BtnBackClick();
    ShowPage();
}

// The model handles the link and its answer decides about the window: true closes it just as
// Finish does, false leaves it open on the same page.
void TFrmSetupWizardPIM::LabelUpgradeLinkClick(const QString& target)
{
    if (FModel.LabelUpgradeLinkClick(target))
        accept();
}

void TFrmSetupWizardPIM::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    EditFullName->setFocus();
}
