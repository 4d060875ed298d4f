// The editor's pages and their controls.
#include "mail/ui/forms/FEditAccount.h"

#include "shell/CSkin.h"
#include "shell/forms/FSkinColours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Skin colour slot n is the skin's named colour n - 42.
constexpr int kFirstNamedSkinSlot = 42;

// Shared by the Virtual and Privacy pages. The line breaks are part of the text because a QLabel
// does not wrap plain text unless told to.
const char* const kAdvancedText = "Following settings can negatively \nimpact email retrieval. They should\n"
                                  "be used only by advanced users.";

// Returns the pointer it was given with its own type, so a control can be created, named and
// stored in one expression. The object name is what findChild and style sheets go by, so renaming
// one can break a lookup elsewhere.
template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The password form only masks what is displayed; text() still returns the typed characters. Like
// the other helpers here, it returns a widget without a parent, which gets its owner when it is
// put into a layout that belongs to a widget.
QLineEdit* Edit(const char* name, bool password = false)
{
    auto* e = Named(new QLineEdit, name);
    if (password)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

QCheckBox* Box(const char* name, const QString& caption)
{
    return Named(new QCheckBox(caption), name);
}

// The entries keep the order given, so an entry's index is its place in that list: of "PLAIN",
// "LOGIN" and "CRAM-MD5", the last has index 2.
QComboBox* List(const char* name, const QStringList& entries)
{
    auto* c = Named(new QComboBox, name);
    c->addItems(entries);
    return c;
}

// A row of widgets with the stretch at its end.
QWidget* Row(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout is already installed on the row, so each widget added becomes the row's child and
    // is deleted with it.
    for (QWidget* w : widgets)
        layout->addWidget(w);
    layout->addStretch();
    return row;
}

// Creates the page with an empty vertical layout and adds it as the last tab, so the order of
// calls is the order of the tabs. The layout attaches itself to the page through its constructor,
// and the tab widget takes ownership of the page.
QWidget* Page(QTabWidget* pc, const QString& caption, const char* name)
{
    auto* page = Named(new QWidget, name);
    new QVBoxLayout(page);
    pc->addTab(page, caption);
    return page;
}

// The cast is unchecked, so this and Finish may only be given a widget whose layout is a
// QVBoxLayout, as Page makes it.
void Add(QWidget* page, QWidget* w)
{
    static_cast<QVBoxLayout*>(page->layout())->addWidget(w);
}

// Takes up the spare height so that the controls stay together at the top. Call it last: anything
// added afterwards would land below the stretch, at the bottom of the page.
void Finish(QWidget* page)
{
    static_cast<QVBoxLayout*>(page->layout())->addStretch();
}

} // namespace

// FEditor receives the lists before any page is built, because the Outgoing, Folders and Templates
// pages fill their combo boxes from it. PC must likewise exist before the first Build call, as
// each one adds its tab to it.
TFrmEditAccount::TFrmEditAccount(TAccountEditorLists lists, QWidget* parent)
    : QDialog(parent)
    , FEditor(std::move(lists))
{
    setObjectName(QStringLiteral("FrmEditAccount"));
    auto* layout = new QVBoxLayout(this);
    PC = Named(new QTabWidget, "PC");
    PC->setTabPosition(QTabWidget::West);
    PC->setDocumentMode(true);
    layout->addWidget(PC);
    // All pages are built whatever the account's type, so every control pointer set in them is
    // valid from here on. The order of these calls fixes the tab indexes, with General at 0.
    BuildGeneralPage();
    BuildNewsPage();
    BuildIncomingPage();
    BuildOutgoingPage();
    BuildImapPage();
    BuildNotificationPage();
    BuildFoldersPage();
    BuildTemplatesPage();
    BuildVirtualPage();
    BuildPrivacyPage();
    BuildSetupPage();
    BtnOK = Named(new QPushButton(QStringLiteral("&OK")), "BtnOK");
    BtnCancel = Named(new QPushButton(QStringLiteral("&Cancel")), "BtnCancel");
    BtnOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    // OK goes through BtnOKClick instead of straight to accept(), so a click does not by itself
    // close the dialog as accepted. Cancel needs no such step and rejects at once.
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A single-shot timer that is started again begins its wait anew, so the lookup runs once
    // typing has paused for 750 ms. With keys at 0, 300 and 600 ms it fires once, at about 1350
    // ms.
    FLookupTimer.setSingleShot(true);
    FLookupTimer.setInterval(750);
    connect(&FLookupTimer, &QTimer::timeout, this, [this] { TimerNNTPLookupTimer(); });
    PC->setCurrentIndex(0);
    // Room for the left tabs of a mail account's nine pages.
    resize(600, 720);
    // The message box is only the default: ShowError is a stored function, and a caller that
    // assigns its own after construction replaces it.
    ShowError = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
}

// Colours the tabs and the pages that exist at the time of the call, so it has to run after the
// pages are built. A page added later would keep the default palette.
void TFrmEditAccount::InitSkin(const TSkin& skin)
{
    // Turns a slot number into the skin's index by taking off 42: slot 63 is named colour 21, slot
    // 46 is colour 4 and slot 49 is colour 7.
    const auto slot = [&skin](int n) { return skin.NamedColour(n - kFirstNamedSkinSlot); };
    // The arguments fill the markers in order: colour 21 is the background of a tab, colour 4 its
    // border and colour 7 the background of the selected tab. Colour 21 is also used for the pages
    // below, so unselected tabs match them.
    PC->setStyleSheet(QStringLiteral("QTabBar::tab { background: %1; border: 1px solid %2; padding: 4px; }"
                                     "QTabBar::tab:selected { background: %3; }")
                          .arg(CssColour(slot(63)), CssColour(slot(46)), CssColour(slot(49))));
    for (int i = 0; i < PC->count(); ++i) {
        QWidget* page = PC->widget(i);
        QPalette colours = page->palette();
        colours.setColor(QPalette::Window, ToQColor(slot(63)));
        page->setPalette(colours);
        // Setting the palette only changes which colour the page would use; this makes Qt paint
        // the background with it.
        page->setAutoFillBackground(true);
    }
}

// Builds the server and personal groups, then connects the controls whose changes affect other
// settings. Each handler wraps one FEditor rule in Apply, so the rules stay in FEditor and the
// form only passes the event on.
void TFrmEditAccount::BuildGeneralPage()
{
    QWidget* page = Page(PC, QStringLiteral("&General"), "TabGeneral");
    GroupServer = Named(new QGroupBox(QStringLiteral(" Server Settings ")), "GroupServer");
    // A checkable group box starts out checked, and unchecking it disables every control inside.
    GroupServer->setCheckable(true);
    auto* form = new QFormLayout(GroupServer);
    LblInServer = new QLabel(QStringLiteral("Incoming Server:"));
    EditInServer = Edit("EditInServer");
    form->addRow(LblInServer, EditInServer);
    // The outgoing fields sit in a widget of their own, as the user name and password do further
    // down, so each set can be shown, hidden or disabled as a whole. Their margins are zero to
    // avoid a second indent inside the group.
    PanelOutServer = new QWidget;
    auto* outForm = new QFormLayout(PanelOutServer);
    outForm->setContentsMargins(0, 0, 0, 0);
    EditOutServer = Edit("EditOutServer");
    outForm->addRow(QStringLiteral("Outgoing Server:"), EditOutServer);
    cbSameOutgoing = Box("cbSameOutgoing", QStringLiteral("Use same username/password for Outgoing server"));
    outForm->addRow(cbSameOutgoing);
    form->addRow(PanelOutServer);
    PanelUser = new QWidget;
    auto* userForm = new QFormLayout(PanelUser);
    userForm->setContentsMargins(0, 0, 0, 0);
    EditInUser = Edit("EditInUser");
    EditInPass = Edit("EditInPass", true);
    userForm->addRow(QStringLiteral("Username:"), EditInUser);
    userForm->addRow(QStringLiteral("Password:"), EditInPass);
    form->addRow(PanelUser);
    cbInSSL = Box("cbInSSL", QStringLiteral("Enable secure connection (SSL)"));
    cbInStartTls = Box("cbInStartTls", QStringLiteral("Use STARTTLS"));
    form->addRow(Row({cbInSSL, cbInStartTls}));
    cbCheckMail = Box("cbCheckMail", QStringLiteral("Check this account when checking mail"));
    form->addRow(cbCheckMail);
    LblCert = Named(new QLabel, "LblCert");
    // Lets the user select and copy the certificate text with the mouse, which a label does not
    // allow by default.
    LblCert->setTextInteractionFlags(Qt::TextSelectableByMouse);
    BtnForgetCert = Named(new QPushButton(QStringLiteral("Forget")), "BtnForgetCert");
    form->addRow(Row({LblCert, BtnForgetCert}));
    Add(page, GroupServer);
    GroupPersonal = Named(new QGroupBox(QStringLiteral(" Personal Information ")), "GroupPersonal");
    auto* personal = new QFormLayout(GroupPersonal);
    EditName = Edit("EditName");
    EditEmail = Edit("EditEmail");
    personal->addRow(QStringLiteral("Name:"), EditName);
    personal->addRow(QStringLiteral("E-mail:"), EditEmail);
    Add(page, GroupPersonal);
    Finish(page);

    // textEdited reports only what the user types, and clicked only what the user clicks. Text or
    // check marks set from code do not raise them, so filling the form does not set off these
    // rules. Using textChanged or toggled instead would.
    connect(EditInServer, &QLineEdit::textEdited, this, [this] { Apply([this] { FEditor.InServerChange(); }); });
    // The outgoing server is handled when Return is pressed or the field loses the focus, not at
    // each key, so the rule sees a finished name and not its first letters.
    connect(EditOutServer, &QLineEdit::editingFinished, this, [this] { Apply([this] { FEditor.OutServerExit(); }); });
    // Typing in either login field runs the same rule as a click on the box for a shared login, so
    // that rule is applied again whenever the incoming login changes.
    for (QLineEdit* e : {EditInUser, EditInPass})
        connect(e, &QLineEdit::textEdited, this, [this] { Apply([this] { FEditor.SameOutgoingClick(); }); });
    connect(cbSameOutgoing, &QCheckBox::clicked, this, [this] { Apply([this] { FEditor.SameOutgoingClick(); }); });
    // Both incoming boxes share one rule, unlike the outgoing pair, which has a separate rule for
    // each box.
    for (QCheckBox* b : {cbInSSL, cbInStartTls})
        connect(b, &QCheckBox::clicked, this, [this] { Apply([this] { FEditor.InSSLClick(); }); });
    connect(BtnForgetCert, &QPushButton::clicked, this, [this] { Apply([this] { FEditor.ForgetCertificate(); }); });
}

// The page has the subscribed groups above and the server's groups below, with a field to find or
// add one by name. It ends without Finish: the two lists expand and use up the spare height
// themselves.
void TFrmEditAccount::BuildNewsPage()
{
    QWidget* page = Page(PC, QStringLiteral("N&ewsgroups"), "TabNews");
    Add(page, new QLabel(QStringLiteral("Subscribed newsgroups:")));
    SubscribedList = Named(new QListWidget, "SubscribedList");
    // Allows several groups to be selected at once, with Shift or Ctrl.
    SubscribedList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Add(page, SubscribedList);
    Add(page, new QLabel(QStringLiteral("Newsgroups:")));
    AllGroupTree = Named(new QListWidget, "AllGroupTree");
    // Lets the view measure one item and use its size for all, which matters when a news server
    // lists many thousands of groups. Every item must therefore have the same height.
    AllGroupTree->setUniformItemSizes(true);
    Add(page, AllGroupTree);
    EditNNTPAdd = Edit("EditNNTPAdd");
    BtnNNTPAdd = Named(new QPushButton(QStringLiteral("^")), "BtnNNTPAdd");
    Add(page, Row({EditNNTPAdd, BtnNNTPAdd}));
    BtnNNTPRefresh = Named(new QPushButton(QStringLiteral("Refresh List")), "BtnNNTPRefresh");
    BtnNNTPUnsub = Named(new QPushButton(QStringLiteral("Unsubscribe")), "BtnNNTPUnsub");
    BtnNNTPStop = Named(new QPushButton(QStringLiteral("Stop")), "BtnNNTPStop");
    // Stop starts out disabled, since no fetch is running when the dialog opens.
    BtnNNTPStop->setEnabled(false);
    Add(page, Row({BtnNNTPRefresh, BtnNNTPUnsub, BtnNNTPStop}));
    connect(BtnNNTPRefresh, &QPushButton::clicked, this, [this] { BtnNNTPRefreshClick(); });
    connect(BtnNNTPUnsub, &QPushButton::clicked, this, [this] { BtnNNTPUnsubClick(); });
    connect(BtnNNTPAdd, &QPushButton::clicked, this, [this] { EditNNTPAddButtonClick(); });
    // Each typed character restarts the wait, so the lookup does not run for every key.
    connect(EditNNTPAdd, &QLineEdit::textEdited, this, [this] { FLookupTimer.start(); });
    // Despite its name the control is a flat list, so an item is passed on as a plain row number.
    // itemChanged is raised for changes made by code as well as for the user's, and for any change
    // to an item's data, not just its check mark.
    connect(AllGroupTree, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { AllGroupChecked(AllGroupTree->row(item)); });
}

void TFrmEditAccount::BuildIncomingPage()
{
    QWidget* page = Page(PC, QStringLiteral("&Incoming"), "TabIncoming");
    cbSkipBig = Box("cbSkipBig", QStringLiteral("Skip messages over"));
    EditSkipSize = Edit("EditSkipSize");
    // The row is kept in a member so that the box, the size field and the unit can be handled as
    // one.
    PanelSkip = Row({cbSkipBig, EditSkipSize, new QLabel(QStringLiteral("kb"))});
    Add(page, PanelSkip);
    GroupLeave = Named(new QGroupBox(QStringLiteral(" Leave Mail on Server ")), "GroupLeave");
    GroupLeave->setCheckable(true);
    auto* leave = new QVBoxLayout(GroupLeave);
    cbLeaveDays = Box("cbLeaveDays", QStringLiteral("Remove after"));
    EditLeaveDays = Edit("EditLeaveDays");
    leave->addWidget(Row({cbLeaveDays, EditLeaveDays, new QLabel(QStringLiteral("days"))}));
    cbLeaveTrash = Box("cbLeaveTrash", QStringLiteral("Remove from server when emptied from Trash"));
    leave->addWidget(cbLeaveTrash);
    Add(page, GroupLeave);
    cbTimed = Box("cbTimed", QStringLiteral("Check for new mail every"));
    EditInterval = Edit("EditInterval");
    cbTimedType = List("cbTimedType", {QStringLiteral("seconds"), QStringLiteral("minutes"), QStringLiteral("hours")});
    Add(page, Row({cbTimed, EditInterval, cbTimedType}));
    cbPortIn = Box("cbPortIn", QStringLiteral("Incoming server port number"));
    EditPortIn = Edit("EditPortIn");
    Add(page, Row({cbPortIn, EditPortIn}));
    cbJunk = Box("cbJunk", QStringLiteral("Process through Junk Mail Filters"));
    Add(page, cbJunk);
    auto* online = new QGroupBox(QStringLiteral(" Online Folder Mailbox "));
    auto* onlineLayout = new QVBoxLayout(online);
    EditSyncAmount = Edit("EditSyncAmount");
    onlineLayout->addWidget(
        Row({new QLabel(QStringLiteral("Sync most recent:")), EditSyncAmount, new QLabel(QStringLiteral("headers"))}));
    cbFetchAhead = Box("cbFetchAhead", QStringLiteral("Pre-download next unread message"));
    // An explicit hide() lasts when the parent is shown, so this box takes no room on the page,
    // yet the pointer stays valid for code that reads or sets it.
    cbFetchAhead->hide();
    cbSyncAuto = Box("cbSyncAuto", QStringLiteral("Sync index automatically"));
    onlineLayout->addWidget(cbFetchAhead);
    onlineLayout->addWidget(cbSyncAuto);
    Add(page, online);
    Finish(page);
    // The group's own check mark is the setting here, so its click is connected just as a check
    // box's would be.
    connect(GroupLeave, &QGroupBox::clicked, this, [this] { Apply([this] { FEditor.LeaveClick(); }); });
    // The port box has no rule of its own in FEditor, so Apply is given an empty action and does
    // only its usual work around it. The outgoing port box and the encryption boxes do the same.
    connect(cbPortIn, &QCheckBox::clicked, this, [this] { Apply([] {}); });
}

void TFrmEditAccount::BuildOutgoingPage()
{
    QWidget* page = Page(PC, QStringLiteral("&Outgoing"), "TabOutgoing");
    auto* form = new QFormLayout;
    EditReplyTo = Edit("EditReplyTo");
    // The entries come from FEditor and not from the raw signature list, so an index in this box
    // counts in SignatureEntries.
    cbSig = List("cbSig", FEditor.SignatureEntries());
    EditTag = Edit("EditTag");
    EditURL = Edit("EditURL");
    form->addRow(QStringLiteral("Reply-To:"), EditReplyTo);
    form->addRow(QStringLiteral("Signature:"), cbSig);
    form->addRow(QStringLiteral("Tag:"), EditTag);
    form->addRow(QStringLiteral("URL:"), EditURL);
    auto* top = new QWidget;
    // The form was created without a parent; installing it here hands it and the fields already in
    // it to the widget.
    top->setLayout(form);
    Add(page, top);
    EditOutAuth = Named(new QGroupBox(QStringLiteral(" Use Outgoing Server Authentication ")), "EditOutAuth");
    EditOutAuth->setCheckable(true);
    auto* auth = new QFormLayout(EditOutAuth);
    EditOutUser = Edit("EditOutUser");
    EditOutPass = Edit("EditOutPass", true);
    cbOutAuthType = List("cbOutAuthType", {QStringLiteral("PLAIN"), QStringLiteral("LOGIN"), QStringLiteral("CRAM-MD5")});
    auth->addRow(QStringLiteral("Username:"), EditOutUser);
    auth->addRow(QStringLiteral("Password:"), EditOutPass);
    auth->addRow(QStringLiteral("Authentication Type:"), cbOutAuthType);
    Add(page, EditOutAuth);
    // Kept apart from the authentication group: a server may want TLS
    // without a login.
    cbOutSSL = Box("cbOutSSL", QStringLiteral("Enable secure connection (SSL)"));
    cbOutTLS = Box("cbOutTLS", QStringLiteral("Use TLS/STARTTLS"));
    Add(page, Row({cbOutSSL, cbOutTLS}));
    cbPortOut = Box("cbPortOut", QStringLiteral("Outgoing server port number"));
    EditPortOut = Edit("EditPortOut");
    Add(page, Row({cbPortOut, EditPortOut}));
    Finish(page);
    // The two boxes call different rules, so the rule knows which of them was clicked.
    connect(cbOutSSL, &QCheckBox::clicked, this, [this] { Apply([this] { FEditor.OutSSLClick(); }); });
    connect(cbOutTLS, &QCheckBox::clicked, this, [this] { Apply([this] { FEditor.OutTLSClick(); }); });
    connect(cbPortOut, &QCheckBox::clicked, this, [this] { Apply([] {}); });
}

// This authentication list has a fourth entry, "ANON", which the outgoing server's list lacks; the
// first three stand at the same indexes in both.
void TFrmEditAccount::BuildImapPage()
{
    QWidget* page = Page(PC, QStringLiteral("IM&AP"), "TabIMAP");
    auto* holder = new QWidget;
    auto* form = new QFormLayout(holder);
    EditIMAPMailbox = Edit("EditIMAPMailbox");
    cbIMAPAuth = List("cbIMAPAuth", {QStringLiteral("PLAIN"), QStringLiteral("LOGIN"), QStringLiteral("CRAM-MD5"),
                                     QStringLiteral("ANON")});
    EditIMAPRoot = Edit("EditIMAPRoot");
    form->addRow(QStringLiteral("IMAP folder:"), EditIMAPMailbox);
    form->addRow(QStringLiteral("Authentication Type:"), cbIMAPAuth);
    form->addRow(QStringLiteral("Root folder:"), EditIMAPRoot);
    Add(page, holder);
    Finish(page);
}

// These boxes do not affect one another, so none of them is connected to a handler here.
void TFrmEditAccount::BuildNotificationPage()
{
    QWidget* page = Page(PC, QStringLiteral("&Notification"), "TabNotification");
    cbSound = Box("cbSound", QStringLiteral("Play sound alert"));
    cbMsgAlert = Box("cbMsgAlert", QStringLiteral("Show message box"));
    cbConsole = Box("cbConsole", QStringLiteral("Show this account in the Console"));
    cbAlertTavoConsole = Box("cbAlertTavoConsole", QStringLiteral("Show TavoConsole"));
    cbLED = Box("cbLED", QStringLiteral("Blink Scroll Lock light"));
    for (QWidget* w : {cbSound, cbMsgAlert, cbConsole, cbAlertTavoConsole, cbLED})
        Add(page, w);
    Finish(page);
}

// All five boxes are filled from the same list in the same order, so a given index means the same
// folder in each.
void TFrmEditAccount::BuildFoldersPage()
{
    QWidget* page = Page(PC, QStringLiteral("Folders"), "TabFolders");
    const QStringList& folders = FEditor.Lists().Folders;
    cbInMailbox = List("cbInMailbox", folders);
    cbOutMailbox = List("cbOutMailbox", folders);
    cbDraftMailbox = List("cbDraftMailbox", folders);
    cbTrashMailbox = List("cbTrashMailbox", folders);
    cbJunkMailbox = List("cbJunkMailbox", folders);
    Add(page, new QLabel(QStringLiteral("Incoming mail:")));
    Add(page, cbInMailbox);
    LblOutMailbox = new QLabel(QStringLiteral("Outgoing mail:"));
    Add(page, LblOutMailbox);
    Add(page, cbOutMailbox);
    // Draft, trash and junk are hidden before they join the page and stay so when it is shown.
    // They still hold the full folder list, so code can select an entry in them.
    for (QComboBox* hidden : {cbDraftMailbox, cbTrashMailbox, cbJunkMailbox}) {
        hidden->hide();
        Add(page, hidden);
    }
    Finish(page);
}

void TFrmEditAccount::BuildTemplatesPage()
{
    QWidget* page = Page(PC, QStringLiteral("&Templates"), "TabTemplates");
    // Fetched once and shared by the four boxes, which keeps their indexes in step with one
    // another.
    const QStringList entries = FEditor.TemplateEntries();
    cbTemplateN = List("cbTemplateN", entries);
    cbTemplateR = List("cbTemplateR", entries);
    cbTemplateF = List("cbTemplateF", entries);
    cbTemplateB = List("cbTemplateB", entries);
    // Pairs each caption with its box, so the loop below sets the order on the page; a new
    // template box needs a line here to appear at all.
    const std::pair<const char*, QComboBox*> rows[] = {{"New Message Template", cbTemplateN},
                                                       {"Reply Template", cbTemplateR},
                                                       {"Forward Template", cbTemplateF},
                                                       {"Redirect Template", cbTemplateB}};
    for (const auto& [caption, list] : rows) {
        Add(page, new QLabel(QLatin1String(caption)));
        Add(page, list);
    }
    Finish(page);
}

// There is no Finish here, because the two text fields expand to fill the page and a stretch would
// compete with them for the height.
void TFrmEditAccount::BuildVirtualPage()
{
    QWidget* page = Page(PC, QStringLiteral("&Virtual"), "TabVirtual");
    Add(page, new QLabel(QLatin1String(kAdvancedText)));
    cbInclude = Box("cbInclude", QStringLiteral("Fetch message if sent to:"));
    IncludeList = Named(new QPlainTextEdit, "IncludeList");
    cbExclude = Box("cbExclude", QStringLiteral("Leave message if sent to:"));
    ExcludeList = Named(new QPlainTextEdit, "ExcludeList");
    for (QWidget* w : std::initializer_list<QWidget*>{cbInclude, IncludeList, cbExclude, ExcludeList})
        Add(page, w);
}

void TFrmEditAccount::BuildPrivacyPage()
{
    QWidget* page = Page(PC, QStringLiteral("&Privacy"), "TabPrivacy");
    Add(page, new QLabel(QLatin1String(kAdvancedText)));
    auto* group = new QGroupBox(QStringLiteral(" Message Encryption "));
    auto* form = new QFormLayout(group);
    cbEncryptIn = Box("cbEncryptIn", QStringLiteral("Encrypt incoming messages"));
    cbEncryptOut = Box("cbEncryptOut", QStringLiteral("Encrypt outgoing messages after they are sent"));
    EditEncryptPass = Edit("EditEncryptPass", true);
    EditEncryptConfirm = Edit("EditEncryptConfirm", true);
    // The cipher takes no longer password.
    EditEncryptPass->setMaxLength(TAccountEditor::kMaxEncryptPassword);
    EditEncryptConfirm->setMaxLength(TAccountEditor::kMaxEncryptPassword);
    form->addRow(cbEncryptIn);
    form->addRow(cbEncryptOut);
    form->addRow(QStringLiteral("Use password:"), EditEncryptPass);
    form->addRow(QStringLiteral("Confirm password:"), EditEncryptConfirm);
    LblEncryptWarning = new QLabel(QStringLiteral("If you lose this password, the encrypted messages cannot be read."));
    form->addRow(LblEncryptWarning);
    Add(page, group);
    Finish(page);
    for (QCheckBox* b : {cbEncryptIn, cbEncryptOut})
        connect(b, &QCheckBox::clicked, this, [this] { Apply([] {}); });
}

// Holds the display name and the choice of account type, with a Next button that leads on through
// BtnNextClick.
void TFrmEditAccount::BuildSetupPage()
{
    QWidget* page = Page(PC, QStringLiteral("Setup"), "TabSetup");
    auto* holder = new QWidget;
    auto* form = new QFormLayout(holder);
    EditAccountName = Edit("EditAccountName");
    form->addRow(QStringLiteral("Account display name:"), EditAccountName);
    Add(page, holder);
    auto* type = new QGroupBox(QStringLiteral(" Account Type "));
    auto* types = new QVBoxLayout(type);
    rbPOP = Named(new QRadioButton(QStringLiteral("POP account\nEmail account, stores email locally")), "rbPOP");
    rbIMAP = Named(new QRadioButton(QStringLiteral("IMAP account\nEmail account, supports online folders")), "rbIMAP");
    rbNews = Named(new QRadioButton(QStringLiteral("Newsgroup account\nSupports Usenet (NNTP) newsgroups")), "rbNews");
    rbRSS = Named(new QRadioButton(QStringLiteral("RSS account\nSupports syndicated content, such as blogs")), "rbRSS");
    // One type is checked from the start. The four buttons share a parent, so checking one clears
    // the others, and a click cannot uncheck the chosen one; there is always exactly one type
    // selected.
    rbPOP->setChecked(true);
    for (QRadioButton* rb : {rbPOP, rbIMAP, rbNews, rbRSS})
        types->addWidget(rb);
    Add(page, type);
    BtnNext = Named(new QPushButton(QStringLiteral("Next >")), "BtnNext");
    Add(page, Row({BtnNext}));
    Finish(page);
    connect(BtnNext, &QPushButton::clicked, this, [this] { BtnNextClick(); });
}
