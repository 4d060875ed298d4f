/*
 * Builds the import wizard and ties its controls to the model, which holds the options and runs
 * the import. User actions write into the model at once or when an edit is finished, and
 * ShowOptions copies the model back into the controls. Page changes pass through nextId, which
 * leaves out the option pages of tasks not chosen, and PageShown, which sets up the buttons and
 * starts the import on the progress page. While importing, the window is the sink of both
 * importers' trackers, so progress and pending events come in through the short methods at the
 * end.
 */
#include "ingestor/forms/FMain.h"

#include "ingestor/CFileVersionInfo.h"
#include "ingestor/CIGWResource.h"
#include "ingestor/CMainFormModel.h"
#include "ingestor/forms/FFolderPicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// A page whose Next follows a rule of the window.
class TWizardPage : public QWizardPage {
public:
    // The rule for enabling Next; a page without one is complete from the start.
    std::function<bool()> Complete;
    bool isComplete() const override { return Complete ? Complete() : true; }
    // QWizard asks isComplete again when this signal arrives, so whatever changes the outcome of
    // Complete has to call Recheck.
    void Recheck() { Q_EMIT completeChanged(); }
};

namespace {

// Indexed by page id, both for page titles and for the rows of the route map, so the order here
// must follow the ids.
const char* const kPageCaptions[] = {"Introduction", "Import Tasks", "Contact Options", "Mail Options", "Importing...",
                                     "Import Finished"};
// The route map's colours: its own lavender, the current page blue, the
// others silver, pages that are skipped in the button face colour.
const QColor kRouteMapColour(0xD7, 0xD2, 0xF8);

constexpr double kFontPoints = 10;
constexpr int kFinderPadding = 16;
constexpr int kNameFormatChars = 16;

QLabel* Label(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

// The label before a field, on one line.
QLabel* FieldLabel(const QString& name, const QString& text, QWidget* parent)
{
    QLabel* label = Label(name, text, parent);
    label->setWordWrap(false);
    return label;
}

// The "..." button beside a target box, as narrow as its text.
QPushButton* FinderButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral(".&.."), parent);
    button->setObjectName(name);
    // Measured without the ampersand of the caption, which marks the shortcut and is not drawn.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + kFinderPadding);
    return button;
}

// Names a widget inside the expression that creates it and keeps its concrete type, so the result
// can be assigned to a member directly.
template <typename T>
T* Named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

// The order of the steps matters. The pages and the route map create the controls, InstallHints
// and ShowOptions then use them, and the signals for page changes are connected before the wizard
// is first shown, so that the start page gets its PageShown too.
TMainForm::TMainForm(TMainFormModel& model, QWidget* parent) : QWizard(parent), Model(model)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Ingestor Utility"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::HaveHelpButton);
    setOption(QWizard::NoBackButtonOnStartPage);
    setButtonText(QWizard::BackButton, QStringLiteral("< &Back"));
    setButtonText(QWizard::NextButton, QStringLiteral("&Next >"));
    setButtonText(QWizard::FinishButton, QStringLiteral("&Finish"));
    setButtonText(QWizard::CancelButton, QStringLiteral("Cancel"));
    setButtonText(QWizard::HelpButton, QStringLiteral("&Help"));
    // In points: the page titles are drawn a few points larger than the
    // window's font, which a font sized in pixels has none of (4-px titles).
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(kFontPoints);
    setFont(font);
    setPage(igwWelcome, CreateWelcomePage());
    setPage(igwSelectImportTypes, CreateImportTypesPage());
    setPage(igwAddressOptions, CreateAddressOptionsPage());
    setPage(igwMailOptions, CreateMailOptionsPage());
    setPage(igwProgress, CreateProgressPage());
    setPage(igwCompleted, CreateCompletedPage());
    CreateRouteMap();
    // Every page as wide as the widest needs: the window keeps its size from page to page.
    int pageWidth = 0;
    for (const int id : pageIds())
        pageWidth = std::max(pageWidth, page(id)->minimumSizeHint().width());
    for (const int id : pageIds())
        page(id)->setMinimumWidth(pageWidth);
    // Has to follow the creation of the pages and the side widget, since hints are keyed by the
    // widgets' pointers.
    InstallHints();
    // Checking a task box here fires its toggled handler, which repaints the route map, so
    // CreateRouteMap must have run by now.
    ShowOptions();
    // From here on both trackers report to this window, until the destructor detaches them.
    for (TImportTracker* tracker : {&Model.ContactImporter.Tracker, &Model.MailImporter.Tracker}) {
        tracker->SetSink(this);
        tracker->SetApplication(true);
    }
    connect(this, &QWizard::currentIdChanged, this, [this](int id) { PageShown(id); });
    connect(this, &QWizard::helpRequested, this, [this] { memoHelp->setVisible(!memoHelp->isVisible()); });
    setStartId(Model.StartPage == TMainFormModel::ProgressPage     ? igwProgress
               : Model.StartPage == TMainFormModel::ImportTasksPage ? igwSelectImportTypes
                                                                    : igwWelcome);
    // Without the route map the window is narrower by the map's width: 592 - 169 = 423.
    resize(Model.Unattended ? 592 - 169 : 592, 417);
}

// The trackers hold a plain pointer to this window. Clearing it keeps a tracker that outlives the
// window from calling a destroyed object.
TMainForm::~TMainForm()
{
    for (TImportTracker* tracker : {&Model.ContactImporter.Tracker, &Model.MailImporter.Tracker})
        tracker->SetSink(nullptr);
}

TWizardPage* TMainForm::CreateWelcomePage()
{
    auto* page = Named(new TWizardPage, QStringLiteral("igwWelcome"));
    page->setTitle(QStringLiteral("Ingestor Utility"));
    page->setSubTitle(QStringLiteral("Import Messages and Addresses from Outlook  "));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Label(QStringLiteral("lblIntroduction"),
                            QStringLiteral("Thank you for using Ingestor. This utility will import your contacts and email "
                                           "from Microsoft Outlook versions 98, 2000, XP (2002), and 2003 into Tavo Works "
                                           "email products: Sorla or TavoMail."),
                            page));
    auto* warning = Label(QStringLiteral("lblWarning"),
                          // Outlook's data files are read directly: only the target program must be closed.
                          QStringLiteral("Before proceeding, please ensure that Sorla/TavoMail is closed and not running."),
                          page);
    QFont big = warning->font();
    big.setPixelSize(17);
    warning->setFont(big);
    layout->addWidget(warning);
    layout->addStretch();
    cbDetailedDebugging = Named(new QCheckBox(QStringLiteral("Detailed &Debugging"), page), QStringLiteral("cbDetailedDebugging"));
    // The box is hidden, but its handler still passes a change of its state to both importers.
    cbDetailedDebugging->setVisible(false);
    connect(cbDetailedDebugging, &QCheckBox::toggled, this, [this](bool on) {
        Model.ContactImporter.Debugger.SetEnabled(on);
        Model.MailImporter.Debugger.SetEnabled(on);
    });
    layout->addWidget(cbDetailedDebugging);
    auto* version = Label(QStringLiteral("lblVersion"), QStringLiteral("Version: ") + TFileVersionInfo().FileVersion, page);
    version->setAlignment(Qt::AlignRight);
    version->setStyleSheet(QStringLiteral("color: silver"));
    layout->addWidget(version);
    return page;
}

TWizardPage* TMainForm::CreateImportTypesPage()
{
    auto* page = Named(new TWizardPage, QStringLiteral("igwSelectImportTypes"));
    // The title is the page's heading.
    page->setTitle(QStringLiteral("Please Select Import Tasks"));
    auto* layout = new QVBoxLayout(page);
    // Creates one task box with its description. The box parameter refers to the member pointer,
    // so the member is set before the handler can run.
    auto addTask = [&](QCheckBox*& box, const QString& name, const QString& text, const QString& description) {
        box = Named(new QCheckBox(text, page), name);
        QFont bold = box->font();
        bold.setBold(true);
        box->setFont(bold);
        layout->addWidget(box);
        layout->addWidget(Label(name + QStringLiteral("Text"), description, page));
        // The handler copies the pointer behind box, so it stays valid after addTask returns. It
        // uses toggled rather than clicked, so setChecked in ShowOptions runs it as well, which
        // then writes the model's own value back.
        connect(box, &QCheckBox::toggled, this, [this, page, box](bool on) {
            (box == igwImportAddresses ? Model.ImportContacts : Model.ImportMail) = on;
            page->Recheck();
            UpdateRouteMap();
        });
    };
    addTask(igwImportAddresses, QStringLiteral("igwImportAddresses"), QStringLiteral("Import &Contacts"),
            QStringLiteral("Selecting this option will import Outlook Contacts into your address book. If an existing "
                           "address book is specified, then the Outlook Contacts will be appended to the address book."));
    addTask(igwImportMail, QStringLiteral("igwImportMail"), QStringLiteral("Import &Mail"),
            QStringLiteral("Selecting this option will import Outlook Mail into your mailbox(es). If an existing mailbox is "
                           "specified, mail will be appended to the mailbox. Further options may be specified later."));
    layout->addWidget(Label(QStringLiteral("lblDataFiles"), QStringLiteral("Outlook data files:"), page));
    auto* row = new QHBoxLayout;
    lbDataFiles = Named(new QListWidget(page), QStringLiteral("lbDataFiles"));
    row->addWidget(lbDataFiles);
    auto* buttons = new QVBoxLayout;
    auto* add = Named(new QPushButton(QStringLiteral("&Add..."), page), QStringLiteral("btnAddDataFile"));
    auto* remove = Named(new QPushButton(QStringLiteral("&Remove"), page), QStringLiteral("btnRemoveDataFile"));
    connect(add, &QPushButton::clicked, this, [this] { AddDataFiles(); });
    connect(remove, &QPushButton::clicked, this, [this] { RemoveDataFile(); });
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    row->addLayout(buttons);
    layout->addLayout(row);
    lblTasksNotice = Label(QStringLiteral("lblTasksNotice"), {}, page);
    lblTasksNotice->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    layout->addWidget(lblTasksNotice);
    // Next needs at least one task, at least one data file and no running Sorla that must be
    // closed first. The first two are read from the controls, the last is asked of the model at
    // each check.
    page->Complete = [this] {
        return (igwImportAddresses->isChecked() || igwImportMail->isChecked()) && lbDataFiles->count() > 0
               && !Model.SorlaMustClose();
    };
    return page;
}

TWizardPage* TMainForm::CreateAddressOptionsPage()
{
    auto* page = Named(new TWizardPage, QStringLiteral("igwAddressOptions"));
    page->setTitle(QLatin1String(kPageCaptions[igwAddressOptions]));
    auto* layout = new QVBoxLayout(page);
    auto* outlook = new QGroupBox(QStringLiteral(" &Outlook Options "), page);
    auto* o = new QGridLayout(outlook);
    igwAddressImportAll = Named(new QCheckBox(QStringLiteral("Import &Contacts from All Folders and Stores"), outlook),
                                QStringLiteral("igwAddressImportAll"));
    igwAddressFolder = Named(new QPushButton(QStringLiteral("Select Contacts &Folder..."), outlook), QStringLiteral("igwAddressFolder"));
    igwAddressResetFolder
        = Named(new QPushButton(QStringLiteral("&Reset to Default Folder"), outlook), QStringLiteral("igwAddressResetFolder"));
    // Off until PickFolder has stored a folder, as there is nothing to reset before that.
    igwAddressResetFolder->setEnabled(false);
    lblAddressFolderName = Label(QStringLiteral("lblAddressFolderName"), QStringLiteral("Default Contacts Folder"), outlook);
    igwAddressSubFolders = Named(new QCheckBox(QStringLiteral("Import Contacts from &Sub-Folders"), outlook),
                                 QStringLiteral("igwAddressSubFolders"));
    o->addWidget(igwAddressImportAll, 0, 0, 1, 2);
    o->addWidget(igwAddressFolder, 1, 0);
    o->addWidget(igwAddressResetFolder, 1, 1);
    o->addWidget(lblAddressFolderName, 2, 0, 1, 2);
    o->addWidget(igwAddressSubFolders, 3, 0, 1, 2);
    auto* destination = new QGroupBox(QStringLiteral(" &Destination Options "), page);
    auto* d = new QGridLayout(destination);
    lblAddressBook = FieldLabel(QStringLiteral("lblAddressBook"), QStringLiteral("Select &Addressbook:"), destination);
    igwAddressFilename = Named(new QLineEdit(destination), QStringLiteral("igwAddressFilename"));
    // Makes the label's shortcut move the focus to the field.
    lblAddressBook->setBuddy(igwAddressFilename);
    igwAddressFinder = FinderButton(QStringLiteral("igwAddressFinder"), destination);
    lblAddressNameFormat
        = FieldLabel(QStringLiteral("lblAddressNameFormat"), QStringLiteral("&Import Addresses As:"), destination);
    igwAddressNameFormat = Named(new QComboBox(destination), QStringLiteral("igwAddressNameFormat"));
    // Its longest choice does not widen the window.
    igwAddressNameFormat->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    igwAddressNameFormat->setMinimumContentsLength(kNameFormatChars);
    lblAddressNameFormat->setBuddy(igwAddressNameFormat);
    d->addWidget(lblAddressBook, 0, 0);
    d->addWidget(igwAddressFilename, 0, 1);
    d->addWidget(igwAddressFinder, 0, 2);
    d->addWidget(lblAddressNameFormat, 1, 0);
    d->addWidget(igwAddressNameFormat, 1, 1, 1, 2);
    layout->addWidget(outlook);
    layout->addWidget(destination);
    // The check boxes of this page use clicked, which setChecked does not emit. ShowOptions can
    // therefore fill them without running these handlers.
    connect(igwAddressImportAll, &QCheckBox::clicked, this, [this] { AddressImportAllClicked(); });
    // Sub-folders may bring in more than one address book, so the model is asked again whether the
    // name format can be chosen, and the list is filled anew.
    connect(igwAddressSubFolders, &QCheckBox::clicked, this, [this](bool on) {
        Model.ContactsSubFolders = on;
        EnableAddressNameFormat();
        FillNameFormatList();
    });
    connect(igwAddressFolder, &QPushButton::clicked, this, [this] { PickFolder(true); });
    // Drops the chosen folder, puts the default caption back and turns itself off again, the
    // reverse of what PickFolder does on success.
    connect(igwAddressResetFolder, &QPushButton::clicked, this, [this] {
        Model.ContactImporter.FolderPair.ClearFolder();
        lblAddressFolderName->setText(QStringLiteral("Default Contacts Folder"));
        igwAddressResetFolder->setEnabled(false);
    });
    // Runs for each keystroke and for setText alike, so the colour and Next follow the text even
    // when the program fills the field.
    connect(igwAddressFilename, &QLineEdit::textChanged, this, [this, page] { TargetEdited(igwAddressFilename, page); });
    // The model gets the path when the user presses Enter or leaves the field, not at each
    // keystroke. The formats on offer are refreshed then, since the target has changed.
    connect(igwAddressFilename, &QLineEdit::editingFinished, this, [this] {
        Model.ContactsTarget = igwAddressFilename->text();
        FillNameFormatList();
    });
    connect(igwAddressFinder, &QPushButton::clicked, this, [this] { ChooseTarget(true); });
    // activated reports a choice by the user and not setCurrentIndex, so refilling the list does
    // not overwrite the stored position.
    connect(igwAddressNameFormat, &QComboBox::activated, this, [this](int index) { Model.NameFormatPosition = index; });
    // Looks at the text in the field rather than at the model, which lags behind while the user
    // types.
    page->Complete = [this] { return !TMainFormModel::TargetFolderMissing(igwAddressFilename->text()); };
    return page;
}

// Laid out like the contact options, but with no name format, so the simple boxes just store their
// state in the model.
TWizardPage* TMainForm::CreateMailOptionsPage()
{
    auto* page = Named(new TWizardPage, QStringLiteral("igwMailOptions"));
    page->setTitle(QLatin1String(kPageCaptions[igwMailOptions]));
    auto* layout = new QVBoxLayout(page);
    auto* outlook = new QGroupBox(QStringLiteral(" &Outlook Options "), page);
    auto* o = new QGridLayout(outlook);
    igwMailAllStores = Named(new QCheckBox(QStringLiteral("Import &Mail from All Outlook Folders and Stores"), outlook),
                             QStringLiteral("igwMailAllStores"));
    igwMailAttachments = Named(new QCheckBox(QStringLiteral("Import &Attachments with Messages"), outlook),
                               QStringLiteral("igwMailAttachments"));
    igwMailFolder = Named(new QPushButton(QStringLiteral("Select Mail &Folder..."), outlook), QStringLiteral("igwMailFolder"));
    igwMailResetFolder = Named(new QPushButton(QStringLiteral("&Reset to Default Folder"), outlook), QStringLiteral("igwMailResetFolder"));
    igwMailResetFolder->setEnabled(false);
    lblMailFolderName = Label(QStringLiteral("lblMailFolderName"), QStringLiteral("Default Mail Folder"), outlook);
    igwMailRecurseFolders = Named(new QCheckBox(QStringLiteral("Import Mail from S&ub-Folders"), outlook),
                                  QStringLiteral("igwMailRecurseFolders"));
    igwMailSpecialFolders = Named(new QCheckBox(QStringLiteral("Import Mail from &Sent and Draft Folders"), outlook),
                                  QStringLiteral("igwMailSpecialFolders"));
    o->addWidget(igwMailAllStores, 0, 0, 1, 2);
    o->addWidget(igwMailAttachments, 1, 0, 1, 2);
    o->addWidget(igwMailFolder, 2, 0);
    o->addWidget(igwMailResetFolder, 2, 1);
    o->addWidget(lblMailFolderName, 3, 0, 1, 2);
    o->addWidget(igwMailRecurseFolders, 4, 0, 1, 2);
    o->addWidget(igwMailSpecialFolders, 5, 0, 1, 2);
    auto* destination = new QGroupBox(QStringLiteral(" &Destination Options "), page);
    auto* d = new QHBoxLayout(destination);
    lblMailFilename = FieldLabel(QStringLiteral("lblMailFilename"), QStringLiteral("Destination Mailbo&x:"), destination);
    igwMailFilename = Named(new QLineEdit(destination), QStringLiteral("igwMailFilename"));
    lblMailFilename->setBuddy(igwMailFilename);
    igwMailFinder = FinderButton(QStringLiteral("igwMailFinder"), destination);
    d->addWidget(lblMailFilename);
    d->addWidget(igwMailFilename);
    d->addWidget(igwMailFinder);
    layout->addWidget(outlook);
    layout->addWidget(destination);
    connect(igwMailAllStores, &QCheckBox::clicked, this, [this] { MailAllStoresClicked(); });
    // As on the contacts page, clicked keeps these handlers quiet while ShowOptions sets the
    // boxes.
    connect(igwMailRecurseFolders, &QCheckBox::clicked, this, [this](bool on) { Model.MailRecurse = on; });
    connect(igwMailSpecialFolders, &QCheckBox::clicked, this, [this](bool on) { Model.MailSpecial = on; });
    connect(igwMailAttachments, &QCheckBox::clicked, this, [this](bool on) { Model.MailAttachments = on; });
    connect(igwMailFolder, &QPushButton::clicked, this, [this] { PickFolder(false); });
    connect(igwMailResetFolder, &QPushButton::clicked, this, [this] {
        Model.MailImporter.FolderPair.ClearFolder();
        lblMailFolderName->setText(QStringLiteral("Default Mail Folder"));
        igwMailResetFolder->setEnabled(false);
    });
    // Judges the target during typing; the next connection stores it once the edit is finished.
    connect(igwMailFilename, &QLineEdit::textChanged, this, [this, page] { TargetEdited(igwMailFilename, page); });
    connect(igwMailFilename, &QLineEdit::editingFinished, this, [this] { Model.MailTarget = igwMailFilename->text(); });
    connect(igwMailFinder, &QPushButton::clicked, this, [this] { ChooseTarget(false); });
    page->Complete = [this] { return !TMainFormModel::TargetFolderMissing(igwMailFilename->text()); };
    return page;
}

TWizardPage* TMainForm::CreateProgressPage()
{
    auto* page = Named(new TWizardPage, QStringLiteral("igwProgress"));
    page->setTitle(QLatin1String(kPageCaptions[igwProgress]));
    auto* layout = new QVBoxLayout(page);
    lblCurrentAction = Label(QStringLiteral("lblCurrentAction"), QStringLiteral("Importing Mail/Contacts..."), page);
    QFont big = lblCurrentAction->font();
    big.setPixelSize(24);
    lblCurrentAction->setFont(big);
    lblCurrentAction->setAlignment(Qt::AlignRight);
    layout->addWidget(lblCurrentAction);
    const char* const names[2][2] = {{"lblOverallProgress", "pbOverall"}, {"lblCurrentProgress", "pbCurrent"}};
    // Addresses of the label members, so that the loop can fill both in turn. Index 0 is the
    // overall bar and 1 the current one, the numbers that the tracker's calls use with Bars.
    QLabel** labels[2] = {&lblOverallProgress, &lblCurrentProgress};
    for (int bar = 0; bar < 2; ++bar) {
        *labels[bar] = Label(QLatin1String(names[bar][0]), bar == 0 ? QStringLiteral("Overall") : QStringLiteral("Current"), page);
        Bars[bar] = Named(new QProgressBar(page), QLatin1String(names[bar][1]));
        Bars[bar]->setTextVisible(false);
        layout->addWidget(*labels[bar]);
        layout->addWidget(Bars[bar]);
    }
    lblMessage = Label(QStringLiteral("lblMessage"), {}, page);
    layout->addWidget(lblMessage);
    layout->addStretch();
    // The user can't leave this page with Next. StartImport calls next() itself, which does not
    // ask isComplete.
    page->Complete = [] { return false; };
    return page;
}

TWizardPage* TMainForm::CreateCompletedPage()
{
    auto* page = Named(new TWizardPage, QStringLiteral("igwCompleted"));
    page->setTitle(QLatin1String(kPageCaptions[igwCompleted]));
    // Marks the page as one on which the wizard can finish; nextId gives -1 here as well.
    page->setFinalPage(true);
    auto* layout = new QVBoxLayout(page);
    lblCompleted = Label(QStringLiteral("lblCompleted"), QStringLiteral("Thank you for using Ingestor!"), page);
    layout->addWidget(lblCompleted);
    auto* logLabel = Label(QStringLiteral("lblLog"), QStringLiteral("&Log"), page);
    memoLog = Named(new QPlainTextEdit(page), QStringLiteral("memoLog"));
    memoLog->setReadOnly(true);
    logLabel->setBuddy(memoLog);
    layout->addWidget(logLabel);
    layout->addWidget(memoLog);
    auto* again = Named(new QPushButton(QStringLiteral("&Import Again"), page), QStringLiteral("btnImportAgain"));
    // Stored before InstallHints runs, so this button gets the event filter along with the others.
    SetHint(again, QStringLiteral("Select this button to perform another import operation."));
    connect(again, &QPushButton::clicked, this, [this] { ImportAgain(); });
    layout->addWidget(again, 0, Qt::AlignRight);
    return page;
}

// Builds the side widget with two parts on top of each other: the list of pages and the help memo,
// which stays hidden until the Help button shows it.
void TMainForm::CreateRouteMap()
{
    auto* side = new QWidget(this);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    igwRouteMap = Named(new QListWidget(side), QStringLiteral("igwRouteMap"));
    // One row per caption, so a row number is also a page id; UpdateRouteMap relies on that.
    for (const char* caption : kPageCaptions) {
        auto* item = new QListWidgetItem(QLatin1String(caption), igwRouteMap);
        item->setSizeHint(QSize(169, 30));
    }
    // An unattended run hides the map by giving it no width, and the constructor narrows the
    // window to match.
    igwRouteMap->setFixedWidth(Model.Unattended ? 0 : 169);
    igwRouteMap->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // It shows the way; it cannot be clicked.
    igwRouteMap->setFocusPolicy(Qt::NoFocus);
    igwRouteMap->setSelectionMode(QAbstractItemView::NoSelection);
    igwRouteMap->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = igwRouteMap->palette();
    palette.setColor(QPalette::Base, kRouteMapColour);
    igwRouteMap->setPalette(palette);
    memoHelp = Named(new QPlainTextEdit(side), QStringLiteral("memoHelp"));
    memoHelp->setReadOnly(true);
    memoHelp->setFixedWidth(169);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    memoHelp->setFont(font);
    memoHelp->setVisible(false);
    layout->addWidget(igwRouteMap);
    layout->addWidget(memoHelp);
    setSideWidget(side);
}

// Colours each row for the present choice of tasks and the current page. It has to run after
// either of them changes, which the task boxes and PageShown see to.
void TMainForm::UpdateRouteMap()
{
    for (int id = 0; id < igwRouteMap->count(); ++id) {
        QListWidgetItem* item = igwRouteMap->item(id);
        // The first two conditions are those by which nextId passes over a page. An unattended run
        // also marks the rows before the progress page as skipped.
        const bool skipped = (id == igwAddressOptions && !Model.ImportContacts) || (id == igwMailOptions && !Model.ImportMail)
            || (Model.Unattended && id < igwProgress);
        // Skipped wins over current, so a skipped page never turns blue, though its text is still
        // bold while it is the current page.
        item->setForeground(skipped ? palette().color(QPalette::Button)
                                    : id == currentId() ? QColor(Qt::blue)
                                                        : QColor(0xC0, 0xC0, 0xC0));
        QFont font = item->font();
        font.setBold(id == currentId());
        item->setFont(font);
    }
}

// Only stores the text. A widget reacts once InstallHints has put the event filter on it, so a
// hint for a new widget added after that needs its own filter.
void TMainForm::SetHint(QWidget* widget, const QString& hint)
{
    Hints[widget] = hint;
}

// Gives labels, fields and buttons that belong together the same text, so the help does not change
// as the pointer moves between them.
void TMainForm::InstallHints()
{
    const QString addressBook = QStringLiteral(
        "Select the destination address book for your Outlook Contacts. If you specify an existing address book, your "
        "Outlook Contacts will be appended to your existing addresses.");
    const QString mailbox = QStringLiteral(
        "Select the destination mailbox for your Outlook mail. If you specify an existing mailbox, your Outlook mail will "
        "be appended to your existing mailbox.");
    const QString addressFolder = QStringLiteral(
        "Open a folder selector to specify the folder that will be used for importing Outlook contacts.");
    const QString mailFolder = QStringLiteral(
        "Open a folder selector to specify the folder that will be used for importing Outlook mail. If the folder "
        "selected is not a mail folder, the folder selector will be displayed again.");
    SetHint(igwAddressImportAll, QStringLiteral(
        "If this option is selected, then all Contacts will be imported from Outlook, regardless of the origin. This will "
        "take a long time to process. NOTE: This may result in more than one address book being imported into TavoMail."));
    SetHint(igwAddressFolder, addressFolder);
    SetHint(lblAddressFolderName, addressFolder);
    SetHint(igwAddressResetFolder, QStringLiteral("Reset the Outlook contact folder to the default."));
    SetHint(igwAddressSubFolders, QStringLiteral(
        "When this option is enabled, the sub-folders of the selected folder will be searched for contacts to be imported. "
        "NOTE: This may result in more than one address book being imported into TavoMail."));
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (QWidget* w : {static_cast<QWidget*>(lblAddressBook), static_cast<QWidget*>(igwAddressFilename),
                       static_cast<QWidget*>(igwAddressFinder)})
        SetHint(w, addressBook);
    SetHint(lblAddressNameFormat, NameFormatHelpText());
    SetHint(igwAddressNameFormat, NameFormatHelpText());
    SetHint(igwMailAllStores, QStringLiteral(
        "If this option is selected, all of your mail will be imported from all of your folders. If you have multiple mail "
        "stores, they will all be imported."));
    SetHint(igwMailAttachments, QStringLiteral("If this option is selected, attachments will be imported with mail."));
    SetHint(igwMailFolder, mailFolder);
    SetHint(lblMailFolderName, mailFolder);
    SetHint(igwMailResetFolder, QStringLiteral("Reset the Outlook mail folder to the default."));
    SetHint(igwMailRecurseFolders, QStringLiteral(
        "If this option is selected, mail will be imported from the selected Outlook folder and all folders under it."));
    SetHint(igwMailSpecialFolders, QStringLiteral(
        "If this option is selected, mail from special mailboxes (Draft and Sent) will be imported into TavoMail as "
        "sub-mailboxes of the created TavoMail mailbox."));
    for (QWidget* w : {static_cast<QWidget*>(lblMailFilename), static_cast<QWidget*>(igwMailFilename),
                       static_cast<QWidget*>(igwMailFinder)})
        SetHint(w, mailbox);
    // Covers the hints set above and those stored earlier while the pages were created.
    for (auto it = Hints.begin(); it != Hints.end(); ++it)
        it.key()->installEventFilter(this);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // No tooltip: the hint of the control under the pointer goes to the help memo.
    if (event->type() == QEvent::Enter || event->type() == QEvent::ToolTip) {
        // The pointer serves just as a key here. A widget without a hint yields an empty string,
        // and the memo then keeps the text it has.
        const QString hint = Hints.value(static_cast<QWidget*>(watched));
        if (!hint.isEmpty())
            memoHelp->setPlainText(hint);
        // Swallows the tooltip event, but lets Enter go on to the widget, which needs it for its
        // own hover state.
        return event->type() == QEvent::ToolTip;
    }
    return QWizard::eventFilter(watched, event);
}

// Copies the model into the controls, at the start and again after data files were added or
// removed. It can be repeated freely, since handlers that it sets off write back the values just
// read.
void TMainForm::ShowOptions()
{
    igwImportAddresses->setChecked(Model.ImportContacts);
    igwImportMail->setChecked(Model.ImportMail);
    igwAddressImportAll->setChecked(Model.ContactsAll);
    igwAddressSubFolders->setChecked(Model.ContactsSubFolders);
    // Fires textChanged when the text differs, so a target in a missing folder is red from the
    // beginning.
    igwAddressFilename->setText(Model.ContactsTarget);
    igwMailAllStores->setChecked(Model.MailAll);
    igwMailRecurseFolders->setChecked(Model.MailRecurse);
    igwMailSpecialFolders->setChecked(Model.MailSpecial);
    igwMailAttachments->setChecked(Model.MailAttachments);
    igwMailFilename->setText(Model.MailTarget);
    // Cleared first, or a second call would list the files twice.
    lbDataFiles->clear();
    lbDataFiles->addItems(Model.AllDataFiles());
    // Nothing to import from: no Next.
    if (auto* tasks = static_cast<TWizardPage*>(page(igwSelectImportTypes)))
        tasks->Recheck();
    // With all folders chosen, picking one folder or its sub-folders has no meaning, so those
    // controls go grey.
    for (QWidget* w : {static_cast<QWidget*>(igwAddressFolder), static_cast<QWidget*>(lblAddressFolderName),
                       static_cast<QWidget*>(igwAddressSubFolders)})
        w->setEnabled(!Model.ContactsAll);
    for (QWidget* w : {static_cast<QWidget*>(igwMailFolder), static_cast<QWidget*>(lblMailFolderName),
                       static_cast<QWidget*>(igwMailRecurseFolders), static_cast<QWidget*>(igwMailSpecialFolders)})
        w->setEnabled(!Model.MailAll);
    // Comes before the list is filled, as in the click handlers, and both read the model rather
    // than the controls.
    EnableAddressNameFormat();
    FillNameFormatList();
    UpdateTasksNotice();
    lblCompleted->setVisible(!Model.Unattended);
}

// The running program takes precedence over the model's own notice, because it blocks Next until
// it is closed.
void TMainForm::UpdateTasksNotice()
{
    lblTasksNotice->setText(Model.SorlaMustClose() ? QStringLiteral("Sorla is running. Close it before importing.")
                                                   : Model.TasksNotice);
}

// Counts on page ids that follow each other in the order of the pages. With mail alone chosen, the
// task page leads to the mail options; with contacts alone, the contact options lead straight to
// the progress page. Past the last page it gives -1, which tells QWizard that there is no next
// page.
int TMainForm::nextId() const
{
    int id = currentId() + 1;
    while ((id == igwAddressOptions && !Model.ImportContacts) || (id == igwMailOptions && !Model.ImportMail))
        ++id;
    return id <= igwCompleted ? id : -1;
}

void TMainForm::PageShown(int id)
{
    // Help belongs to the page being left, so it is emptied before the welcome page puts in its
    // credits. During ImportAgain, Leaving keeps the text.
    if (memoHelp && !Leaving)
        memoHelp->clear();
    UpdateRouteMap();
    using B = QWizard::WizardButton;
    if (id == igwWelcome)
        memoHelp->setPlainText(CreditsText());
    // Sorla may have been started or closed while another page was showing, so the notice and Next
    // are worked out afresh on each visit.
    if (id == igwSelectImportTypes) {
        UpdateTasksNotice();
        static_cast<TWizardPage*>(page(id))->Recheck();
    }
    if (id == igwProgress) {
        // Leaves Cancel alone, as going back or on makes no sense during an import.
        setButtonLayout({B::Stretch, B::CancelButton});
        // With a single task the overall bar says it all, so the second bar and both captions
        // appear for two tasks only.
        const bool both = Model.ImportContacts && Model.ImportMail;
        for (QWidget* w : {static_cast<QWidget*>(lblOverallProgress), static_cast<QWidget*>(lblCurrentProgress),
                           static_cast<QWidget*>(Bars[1])})
            w->setVisible(both);
        // Starting from a timer lets this handler return and the page be painted before the import
        // takes over the thread. The timer is bound to the window and does not fire once that is
        // gone.
        QTimer::singleShot(StartDelayMs, this, [this] { StartImport(); });
    } else if (id == igwCompleted) {
        setButtonLayout({B::HelpButton, B::Stretch, B::FinishButton});
        // An unattended run closes itself. The zero timer puts accept off until the current page
        // change has finished.
        if (Model.Unattended)
            QTimer::singleShot(0, this, [this] { accept(); });
    } else {
        // Restores the full set of buttons, which matters after ImportAgain, when the layout of
        // the last page is still in place.
        setButtonLayout({B::HelpButton, B::Stretch, B::BackButton, B::NextButton, B::CancelButton});
    }
}

// Returns from the model when the import has ended, also after a cancel. The log is copied before
// next() so that the final page opens with it.
void TMainForm::StartImport()
{
    Model.StartImport();
    memoLog->setPlainText(Model.Log);
    next();
}

// The Cancel button, the Esc key and closing the window all arrive here, even in the middle of an
// import, because ProcessPendingEvents lets them through.
void TMainForm::reject()
{
    // During an import Cancel only asks the importers to stop.
    if (Model.ContactImporter.IsRunning() || Model.MailImporter.IsRunning()) {
        // Both are told to stop, so that cancelling the contacts does not leave the mail to
        // follow. The window stays open, and StartImport goes on to the final page once the
        // importers have returned.
        Model.ContactImporter.Cancel();
        Model.MailImporter.Cancel();
        return;
    }
    QWizard::reject();
}

void TMainForm::PickFolder(bool contacts)
{
    // On failure the label shows the last complete line of the log. The log ends its lines with a
    // break, so the last section is empty and the one before it is wanted: "a\r\nb\r\n" gives "b".
    if (!Model.ConnectOutlook()) {
        (contacts ? lblAddressFolderName : lblMailFolderName)->setText(Model.Log.section(QStringLiteral("\r\n"), -2, -2));
        return;
    }
    TFolderPickerDialog picker(this);
    TFolderPair& pair = contacts ? Model.ContactImporter.FolderPair : Model.MailImporter.FolderPair;
    pair.PickFolder(picker, Model.Source);
    // With no folder chosen, the label and the Reset button stay as they were.
    if (!pair.HasFolder())
        return;
    // The casts bring two different importer types to their common base, which the conditional
    // needs to yield one reference.
    TOutlookItemImporter& importer = contacts ? static_cast<TOutlookItemImporter&>(Model.ContactImporter)
                                              : static_cast<TOutlookItemImporter&>(Model.MailImporter);
    (contacts ? igwAddressResetFolder : igwMailResetFolder)->setEnabled(true);
    (contacts ? lblAddressFolderName : lblMailFolderName)->setText(importer.FolderDisplayPath(*pair.Folder));
}

void TMainForm::ChooseTarget(bool contacts)
{
    QLineEdit* edit = contacts ? igwAddressFilename : igwMailFilename;
    const QString name = QFileDialog::getSaveFileName(
        this, contacts ? QStringLiteral("Specify Target Addressbook...") : QStringLiteral("Specify Target Mailbox..."),
        edit->text(), contacts ? QStringLiteral("TavoMail Addressbooks (*.ini)") : QStringLiteral("TavoMail Mailboxes (*.mbx)"));
    // The dialog returns an empty name when the user cancels, and the old target then stays.
    if (name.isEmpty())
        return;
    // Sets off textChanged, which checks the folder and updates Next, but not editingFinished.
    // That is why the target is stored in the model by hand below.
    edit->setText(name);
    if (contacts) {
        Model.ContactsTarget = name;
        FillNameFormatList();
    } else {
        Model.MailTarget = name;
    }
}

// Serves both target fields: a path whose folder is missing turns the field red, and the page's
// Next follows.
void TMainForm::TargetEdited(QLineEdit* edit, TWizardPage* page)
{
    QPalette palette = edit->palette();
    // The normal colour comes from the window's palette, because the field's own may still be red
    // from an earlier text.
    palette.setColor(QPalette::Base, TMainFormModel::TargetFolderMissing(edit->text()) ? QColor(Qt::red)
                                                                                        : this->palette().color(QPalette::Base));
    edit->setPalette(palette);
    page->Recheck();
}

// Stores the choice first, since the steps after it read the model. Controls for picking a single
// folder go grey when all folders are imported.
void TMainForm::AddressImportAllClicked()
{
    Model.ContactsAll = igwAddressImportAll->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(igwAddressFolder), static_cast<QWidget*>(lblAddressFolderName),
                       static_cast<QWidget*>(igwAddressSubFolders)})
        w->setEnabled(!Model.ContactsAll);
    // Turning the option off again brings Reset back only if a folder had been chosen; that folder
    // is kept meanwhile.
    igwAddressResetFolder->setEnabled(!Model.ContactsAll && Model.ContactImporter.FolderPair.HasFolder());
    EnableAddressNameFormat();
    FillNameFormatList();
}

// The mail side of the same rule, with the box for sent and draft folders among those that go
// grey.
void TMainForm::MailAllStoresClicked()
{
    Model.MailAll = igwMailAllStores->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(igwMailFolder), static_cast<QWidget*>(lblMailFolderName),
                       static_cast<QWidget*>(igwMailRecurseFolders), static_cast<QWidget*>(igwMailSpecialFolders)})
        w->setEnabled(!Model.MailAll);
    igwMailResetFolder->setEnabled(!Model.MailAll && Model.MailImporter.FolderPair.HasFolder());
}

void TMainForm::EnableAddressNameFormat()
{
    // The model decides, so the list and its label always change together.
    const bool on = Model.AddressNameFormatEnabled();
    igwAddressNameFormat->setEnabled(on);
    lblAddressNameFormat->setEnabled(on);
}

// Fills the list from the model, which is asked to update its items first. Clearing the box drops
// its current index, but not the stored position, as activated stays silent, and so the position
// can be set again at the end.
void TMainForm::FillNameFormatList()
{
    Model.SetNameFormatList();
    igwAddressNameFormat->clear();
    igwAddressNameFormat->addItems(Model.NameFormatItems);
    igwAddressNameFormat->setCurrentIndex(Model.NameFormatPosition);
}

// Resets the model and empties the log in both places, or the next run would start with old lines
// in view.
void TMainForm::ImportAgain()
{
    Model.ImportAgain();
    memoLog->clear();
    Model.Log.clear();
    // restart() changes pages before it returns, so PageShown runs within that call and finds the
    // flag set. It must be cleared right after, or later page changes would keep stale help. The
    // wizard goes back to the start page set in the constructor.
    Leaving = true;
    restart();
    Leaving = false;
}

// Takes several files at once. One that can't be added does not stop the rest; its message is kept
// for later.
void TMainForm::AddDataFiles()
{
    const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("Outlook data files"), {},
                                                            QStringLiteral("Outlook Data Files (*.pst *.ost)"));
    QStringList errors;
    for (const QString& file : files) {
        QString error;
        if (!Model.AddDataFile(file, &error))
            errors << error;
    }
    // The list is refreshed before the warning, so the files that were accepted are visible behind
    // it. Cancelling the dialog gives no files and changes nothing.
    ShowOptions();
    if (!errors.isEmpty())
        QMessageBox::warning(this, windowTitle(), errors.join(u'\n'));
}

void TMainForm::RemoveDataFile()
{
    // Does nothing when no row is selected.
    if (QListWidgetItem* item = lbDataFiles->currentItem()) {
        // The list shows files from the model as one, so the path is taken out of both lists;
        // otherwise it could come back with the next refresh.
        Model.DataFiles.removeAll(item->text());
        Model.CmdDataFiles.removeAll(item->text());
        // Closed before the list is shown again, so that the source does not stay open on the old
        // set of files.
        Model.Source.Close();
        // Deletes the item along with the other rows, so item must not be used after this.
        ShowOptions();
    }
}

// The index goes straight to Bars without a check: 0 for overall and 1 for current.
void TMainForm::SetBarMaximum(int bar, int maximum) { Bars[bar]->setMaximum(maximum); }

void TMainForm::SetBarPosition(int bar, int position) { Bars[bar]->setValue(position); }

void TMainForm::SetActionText(const QString& text) { lblCurrentAction->setText(text); }

void TMainForm::SetMessageText(const QString& text) { lblMessage->setText(text); }

// Keeps the window painted and Cancel working while the import holds the thread. Handlers can
// therefore run in the middle of an import, which is why reject asks whether an importer is
// running.
void TMainForm::ProcessPendingEvents() { QCoreApplication::processEvents(); }
