/*
 * Builds a tabbed dialog for one contact or group, fills its controls from a TAddressItem and
 * writes them back on confirmation. LoadAddress and SaveAddress are mirror images driven by the
 * same static tables, with the icon, the group flag and the member list held in the form between
 * them. EditEntry runs modally and saves into the caller's entry after exec(), while DisplayEntry
 * returns at once and leaves OkClick to push a private copy back to the original. The summary page
 * calls SaveAddress too, on a throwaway entry, so it shows the controls as they stand. LoadAddress
 * has to run before a save, because it decides whether the form treats the entry as a group.
 */
#include "contacts/forms/FEnterAddress.h"

#include "contacts/CAddressBook.h"
#include "foundation/CDateTime.h"
#include "foundation/FProcs.h"
#include "shell/forms/FtwDrawing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace {

using TFieldRef = QString& (*)(TAddressItem&);

// One line edit of the editor and the field it shows.
struct TFieldRow {
    int Tab; // 1 General, 2 Business, 3 Home, 5 Custom
    const char* Name;
    const char* Label;
    TFieldRef Field;
    bool Mail = false; // a ">" button starting a message
    bool Web = false;  // a ">" button opening the page
};

// A lambda without captures converts to the plain function pointer TFieldRef. A pointer to member
// would not do here, since many fields are reached through the EditDetails() call.
#define FIELD(expr) [](TAddressItem& e) -> QString& { return expr; }

// Adding a row here is enough to build, load and save a further edit. The order within one tab is
// the order of the form's rows, and BuildGeneral depends on it for the place of the suffix.
// Field() finds an edit by the Name given here.
const TFieldRow kFields[] = {
    {1, "EdFirst", "F&irst", FIELD(e.First)},
    {1, "EdMiddle", "Middle", FIELD(e.EditDetails().Middle)},
    {1, "EdLast", "&Last", FIELD(e.Last)},
    {1, "EdName", "Display As", FIELD(e.Name)},
    {1, "EdEmail", "&Email", FIELD(e.Email), true},
    {2, "EdCompany", "&Company", FIELD(e.Company)},
    {2, "EdTitle", "Title", FIELD(e.Title)},
    {2, "EdDepartment", "Department", FIELD(e.EditDetails().Department)},
    {2, "EdTel", "&Tel", FIELD(e.Tel)},
    {2, "EdMobile", "Mo&bile", FIELD(e.Mobile)},
    {2, "EdPager", "Pager", FIELD(e.EditDetails().Pager)},
    {2, "EdFax", "F&ax", FIELD(e.EditDetails().Fax)},
    {2, "EdIm1", "IM", FIELD(e.EditDetails().Im[0])},
    {2, "EdEmail2", "&Email", FIELD(e.Email2), true},
    {2, "EdUrl1", "Web", FIELD(e.EditDetails().Url1), false, true},
    {3, "EdEmail3", "Email", FIELD(e.Email3), true},
    {3, "EdUrl2", "Web", FIELD(e.EditDetails().Url2), false, true},
    {3, "EdSpouse", "Spouse", FIELD(e.EditDetails().Spouse)},
    {3, "EdHome", "Tel", FIELD(e.Home)},
    {3, "EdMobile2", "Mobile", FIELD(e.EditDetails().Mobile2)},
    {3, "EdNick", "N&ickname", FIELD(e.Nick)},
    {3, "EdIm2", "IM", FIELD(e.EditDetails().Im[1])},
};

// A pointer to member lets one table serve both postal addresses of an entry.
struct TAddressRow {
    const char* Name;
    const char* Label;
    QString TPostalAddress::*Field;
};
// LoadAddress and SaveAddress walk this table with a fixed bound of 6, so a further row needs
// those loops changed as well.
const TAddressRow kAddressRows[] = {
    {"Street1", "Street", &TPostalAddress::Street1}, {"Street2", "Street", &TPostalAddress::Street2},
    {"City", "City", &TPostalAddress::City},         {"State", "State/Prov", &TPostalAddress::State},
    {"Zip", "Postal Code", &TPostalAddress::Zip},    {"Country", "Country", &TPostalAddress::Country},
};

const char* const kTemplateLabels[] = {"New Message Template", "Reply Template", "Forward Template", "Redirect Template"};
// Picks a template by the same index as kTemplateLabels, 0 to 3, with no range check. The
// reference points into the entry's details, so it serves for reading and for assignment.
QString& TemplateField(TAddressItem& e, int i)
{
    TAddressDetails& d = e.EditDetails();
    QString* fields[] = {&d.TemplateNew, &d.TemplateReply, &d.TemplateForward, &d.TemplateRedirect};
    return *fields[i];
}

// Day zero of the TDateTime count, and also the date that stands for "not set".
const QDate kUnsetDate(1899, 12, 30);

// Whole days are counted from day zero and the fraction is cut off: 2.75 becomes 1 January 1900.
// Zero and negative values give the unset date.
QDate ToDate(TDateTime value) { return value > 0 ? kUnsetDate.addDays(qint64(value)) : kUnsetDate; }
// The reverse of ToDate in whole days: 1 January 1900 gives 2, and the unset date or an earlier
// one gives 0.
TDateTime FromDate(const QDate& date) { return date <= kUnsetDate ? 0 : double(kUnsetDate.daysTo(date)); }

} // namespace

// Borrowed pointers to the widgets; Qt's parent chain owns them once their pages are added to the
// tab widget. Keeping the struct here spares the header the details of the pages.
struct TFrmEnterAddress::TControls {
    QList<QPair<const TFieldRow*, QLineEdit*>> Edits;
    QList<QLineEdit*> Business, Home; // in kAddressRows order
    QComboBox* Prefix = nullptr;
    QComboBox* Suffix = nullptr;
    QCheckBox* Favourite = nullptr;
    QCheckBox* Styled = nullptr;
    QCheckBox* Plain = nullptr;
    QLabel* IconImage = nullptr;
    QLabel* GroupIconImage = nullptr;
    QDateEdit* Birthday = nullptr;
    QDateEdit* Anniversary = nullptr;
    QComboBox* Templates[4] = {};
    QLineEdit* CustomDesc[5] = {};
    QLineEdit* CustomData[5] = {};
    QLineEdit* GroupName = nullptr;
    QLineEdit* MemberName = nullptr;
    QLineEdit* MemberEmail = nullptr;
    QWidget* MemberPanel = nullptr;
    QLabel* LinkNote = nullptr;
    // These positions are used as literals in the Build methods, SetTabsFor and LoadAddress, so
    // the order has to stay in step with the captions in the constructor.
    QWidget* Tabs[7] = {}; // Summary, General, Business, Home, Templates, Custom, Group
};

TFrmEnterAddress::TFrmEnterAddress(TEntryEditorContext context, TAddressBooks* books, QWidget* parent)
    : QDialog(parent), FContext(std::move(context)), FBooks(books), FC(std::make_unique<TControls>())
{
    setObjectName(QStringLiteral("FrmEnterAddress"));
    setWindowTitle(QStringLiteral("Contact"));
    auto* layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    layout->addWidget(Pages);
    Summary = new QTextBrowser;
    Summary->setObjectName(QStringLiteral("Summary"));
    // Keeps the browser from navigating by itself; a click arrives as anchorClicked and
    // SummaryLink decides what to do.
    Summary->setOpenLinks(false);
    connect(Summary, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { SummaryLink(url); });
    FC->Tabs[0] = Summary;
    BuildGeneral();
    BuildBusiness();
    BuildHome();
    BuildTemplates();
    BuildCustom();
    BuildGroup();
    const char* const captions[] = {"Summary", "&General", "&Business", "&Home", "&Templates", "&Custom", "G&roup"};
    // The Build calls above must come first, as each puts its page into FC->Tabs.
    for (int i = 0; i < 7; ++i)
        Pages->addTab(FC->Tabs[i], QLatin1String(captions[i]));
    // Connected after the tabs are added: adding the first one already emits currentChanged, which
    // would render a summary before an entry is loaded.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (Pages->widget(index) == Summary)
            ShowSummary();
    });
    auto* buttons = new QDialogButtonBox(this);
    BtnOK = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(BtnOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    layout->addWidget(buttons);
    // Subscribing brings the OnAddressDeleted calls that keep FOriginal from dangling. The books
    // may be null; otherwise they must outlive this window, because the destructor calls them
    // again.
    if (FBooks)
        FBooks->Subscribe(this);
}

TFrmEnterAddress::~TFrmEnterAddress()
{
    if (FBooks)
        FBooks->Unsubscribe(this);
}

// Finds edits at any depth by object name; null when no line edit carries that name.
QLineEdit* TFrmEnterAddress::Field(const QString& objectName) const { return findChild<QLineEdit*>(objectName); }

// --- Pages ---

namespace {

// The underlined letter of a caption is drawn as a run of its own, so the
// kerning of a pair across it ("Te" of "&Tel") is lost: the caption is wider
// than QLabel's size hint, which measures it as one run, and its last letter
// was cut off.
class TCaptionLabel final : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override { return WithSplitRuns(QLabel::sizeHint()); }
    QSize minimumSizeHint() const override { return WithSplitRuns(QLabel::minimumSizeHint()); }

private:
    // Adds the width lost by splitting the caption at its mnemonic. Without "&", or with it as the
    // last character, the size stays as it is.
    QSize WithSplitRuns(QSize size) const
    {
        const QString caption = text();
        const qsizetype at = caption.indexOf(u'&');
        if (at < 0 || at + 1 >= caption.size())
            return size;
        const QFontMetrics metrics = fontMetrics();
        // For "&Tel" the runs are an empty one, "T" and "el", and their sum is compared with "Tel"
        // measured whole. If kerning draws "Te" together by one pixel, the sum is one larger and
        // the label grows by one.
        const int split = metrics.horizontalAdvance(caption.left(at)) + metrics.horizontalAdvance(caption.at(at + 1)) +
                          metrics.horizontalAdvance(caption.mid(at + 2));
        const int whole = metrics.horizontalAdvance(caption.left(at) + caption.mid(at + 1));
        // The clamp keeps a split that measures narrower from shrinking the label.
        size.rwidth() += std::max(0, split - whole);
        return size;
    }
};

// The buddy link makes the caption's underlined letter move the focus to the edit.
QLineEdit* AddEdit(QFormLayout* form, const QString& name, const QString& label)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    auto* caption = new TCaptionLabel(label);
    caption->setBuddy(edit);
    form->addRow(caption, edit);
    return edit;
}

// Object names are prefix plus row name, so "EdBusiness" and "City" give "EdBusinessCity". The
// edits are appended in table order, which lets loading and saving pair them with kAddressRows by
// index.
QWidget* AddressGroup(const QString& title, const QString& prefix, QList<QLineEdit*>& edits)
{
    auto* box = new QGroupBox(title);
    auto* form = new QFormLayout(box);
    for (const TAddressRow& row : kAddressRows)
        edits.append(AddEdit(form, prefix + QLatin1String(row.Name), QLatin1String(row.Label)));
    return box;
}

QComboBox* NameCombo(const QString& name, const QStringList& items)
{
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->addItems(items);
    return combo;
}

} // namespace

void TFrmEnterAddress::BuildGeneral()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    FC->Prefix = NameCombo(QStringLiteral("CbPrefix"), {QString(), QStringLiteral("Dr."), QStringLiteral("Miss"), QStringLiteral("Mr."),
                                                         QStringLiteral("Mrs."), QStringLiteral("Ms."), QStringLiteral("Prof.")});
    FC->Suffix = NameCombo(QStringLiteral("CbSuffix"), {QString(), QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"),
                                                         QStringLiteral("IV"), QStringLiteral("Jr."), QStringLiteral("Sr.")});
    form->addRow(QStringLiteral("Prefix"), FC->Prefix);
    for (const TFieldRow& row : kFields)
        if (row.Tab == 1)
            FC->Edits.append({&row, AddEdit(form, QLatin1String(row.Name), QLatin1String(row.Label))});
    // Prefix is row 0 and the table's First, Middle and Last are rows 1 to 3, so index 4 puts the
    // suffix just before "Display As". A General field added ahead of that one would shift this
    // place.
    form->insertRow(4, QStringLiteral("Suffix"), FC->Suffix);
    auto* iconRow = new QHBoxLayout;
    auto* iconButton = new QPushButton(QStringLiteral("Icon..."));
    iconButton->setObjectName(QStringLiteral("BtnIcon"));
    connect(iconButton, &QPushButton::clicked, this, [this] { ChooseIcon(); });
    FC->IconImage = new QLabel;
    FC->IconImage->setFixedSize(16, 16);
    iconRow->addWidget(iconButton);
    iconRow->addWidget(FC->IconImage);
    iconRow->addStretch();
    FC->Favourite = new QCheckBox(QStringLiteral("V.I.P."));
    FC->Styled = new QCheckBox(QStringLiteral("Prefers Styled"));
    FC->Plain = new QCheckBox(QStringLiteral("Prefers Plain"));
    // The two preferences exclude each other, though both may be off. Unchecking the other box
    // emits toggled(false), which both handlers ignore, so the signals do not chase each other.
    connect(FC->Styled, &QCheckBox::toggled, this, [this](bool on) { if (on) FC->Plain->setChecked(false); });
    connect(FC->Plain, &QCheckBox::toggled, this, [this](bool on) { if (on) FC->Styled->setChecked(false); });
    iconRow->addWidget(FC->Favourite);
    iconRow->addWidget(FC->Styled);
    iconRow->addWidget(FC->Plain);
    form->addRow(iconRow);
    Notes = new QPlainTextEdit;
    Notes->setObjectName(QStringLiteral("Notes"));
    // Tab moves on to the next control instead of being typed into the notes.
    Notes->setTabChangesFocus(true);
    form->addRow(QStringLiteral("Notes"), Notes);
    FC->Tabs[1] = page;
}

void TFrmEnterAddress::BuildBusiness()
{
    auto* page = new QWidget;
    auto* columns = new QHBoxLayout(page);
    auto* form = new QFormLayout;
    for (const TFieldRow& row : kFields)
        if (row.Tab == 2)
            FC->Edits.append({&row, AddEdit(form, QLatin1String(row.Name), QLatin1String(row.Label))});
    // The form was created without a parent; adding it to the page's layout is what gives its
    // widgets their parent.
    columns->addLayout(form);
    columns->addWidget(AddressGroup(QStringLiteral(" Business Address "), QStringLiteral("EdBusiness"), FC->Business));
    FC->Tabs[2] = page;
}

void TFrmEnterAddress::BuildHome()
{
    auto* page = new QWidget;
    auto* columns = new QHBoxLayout(page);
    auto* form = new QFormLayout;
    for (const TFieldRow& row : kFields)
        if (row.Tab == 3)
            FC->Edits.append({&row, AddEdit(form, QLatin1String(row.Name), QLatin1String(row.Label))});
    const auto date = [&](const char* name, const QString& label) {
        auto* edit = new QDateEdit;
        edit->setObjectName(QLatin1String(name));
        // A date edit shows its special text while it stands at the minimum. The unset date
        // therefore looks blank, and a stored 0 appears as an empty field.
        edit->setMinimumDate(kUnsetDate);
        edit->setSpecialValueText(QStringLiteral(" "));
        edit->setCalendarPopup(true);
        form->addRow(label, edit);
        return edit;
    };
    FC->Birthday = date("DtBirthday", QStringLiteral("Birthday"));
    FC->Anniversary = date("DtAnniversary", QStringLiteral("Anniversary"));
    columns->addLayout(form);
    columns->addWidget(AddressGroup(QStringLiteral(" Home Address "), QStringLiteral("EdHome"), FC->Home));
    FC->Tabs[3] = page;
}

void TFrmEnterAddress::BuildTemplates()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    const QStringList names = FContext.TemplateNames ? FContext.TemplateNames() : QStringList();
    for (int i = 0; i < 4; ++i) {
        FC->Templates[i] = new QComboBox;
        FC->Templates[i]->setObjectName(QStringLiteral("CbTemplate%1").arg(i + 1));
        // The default choice must stay at index 0, because LoadAddress takes the items from index
        // 1 on as the real template names.
        FC->Templates[i]->addItem(QLatin1String(kDefaultTemplate));
        FC->Templates[i]->addItems(names);
        form->addRow(QLatin1String(kTemplateLabels[i]), FC->Templates[i]);
    }
    FC->Tabs[4] = page;
}

void TFrmEnterAddress::BuildCustom()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    for (int i = 0; i < 5; ++i) {
        FC->CustomDesc[i] = AddEdit(form, QStringLiteral("EdCustomDesc%1").arg(i + 1), QStringLiteral("Field description"));
        FC->CustomData[i] = AddEdit(form, QStringLiteral("EdCustomData%1").arg(i + 1), QStringLiteral("Field content"));
    }
    FC->Tabs[5] = page;
}

void TFrmEnterAddress::BuildGroup()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    FC->GroupName = AddEdit(form, QStringLiteral("EdGroupName"), QStringLiteral("Group name"));
    layout->addLayout(form);
    auto* listLabel = new QLabel(QStringLiteral("&List of addresses in the group:"));
    layout->addWidget(listLabel);
    MemberTree = new QTreeWidget;
    listLabel->setBuddy(MemberTree);
    MemberTree->setObjectName(QStringLiteral("MemberTree"));
    MemberTree->setHeaderLabels({QStringLiteral("Display As"), QStringLiteral("Email")});
    MemberTree->setRootIsDecorated(false);
    // The member boxes follow the current row. Row n of the tree stands for FMembers[n], so
    // sorting the tree alone would pair rows with the wrong members.
    connect(MemberTree, &QTreeWidget::currentItemChanged, this, [this] { MemberSelected(); });
    layout->addWidget(MemberTree);
    FC->LinkNote = new QLabel(QStringLiteral("This item is just a link and cannot be edited"));
    layout->addWidget(FC->LinkNote);
    FC->MemberPanel = new QWidget;
    auto* panel = new QFormLayout(FC->MemberPanel);
    FC->MemberName = AddEdit(panel, QStringLiteral("EdMemberName"), QStringLiteral("N&ame"));
    FC->MemberEmail = AddEdit(panel, QStringLiteral("EdMemberEmail"), QStringLiteral("E-ma&il"));
    layout->addWidget(FC->MemberPanel);
    auto* buttons = new QHBoxLayout;
    auto* changeIcon = new QPushButton(QStringLiteral("&Change Icon"));
    changeIcon->setObjectName(QStringLiteral("BtnChangeIcon"));
    connect(changeIcon, &QPushButton::clicked, this, [this] { ChooseIcon(); });
    FC->GroupIconImage = new QLabel;
    FC->GroupIconImage->setFixedSize(16, 16);
    auto* add = new QPushButton(QStringLiteral("Add to Gro&up"));
    add->setObjectName(QStringLiteral("BtnAddToGroup"));
    connect(add, &QPushButton::clicked, this, [this] { AddToGroup(); });
    auto* del = new QPushButton(QStringLiteral("&Delete"));
    del->setObjectName(QStringLiteral("BtnDeleteMember"));
    connect(del, &QPushButton::clicked, this, [this] { DeleteMember(); });
    buttons->addWidget(changeIcon);
    buttons->addWidget(FC->GroupIconImage);
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(del);
    layout->addLayout(buttons);
    FC->Tabs[6] = page;
}

// The summary tab at index 0 is left alone. A group gets Custom and Group (5 and 6); a contact
// gets tabs 1 to 5.
void TFrmEnterAddress::SetTabsFor(bool group)
{
    for (int i = 1; i < 7; ++i) {
        const bool visible = i == 6 ? group : (i == 5 || !group);
        ShowTab(Pages, Pages->indexOf(FC->Tabs[i]), visible);
    }
}

// --- Loading and saving ---

void TFrmEnterAddress::LoadAddress(const TAddressItem& source, bool showSummary)
{
    // The table's accessors take a mutable entry because saving shares them. Here they are used
    // just to read values.
    auto& entry = const_cast<TAddressItem&>(source);
    FGroup = entry.IsGroup();
    for (const auto& [row, edit] : std::as_const(FC->Edits))
        edit->setText(row->Field(entry));
    FC->Prefix->setCurrentText(entry.Details().Prefix);
    FC->Suffix->setCurrentText(entry.Details().Suffix);
    for (int i = 0; i < 6; ++i) {
        FC->Business[i]->setText(entry.Details().BusinessAddress.*kAddressRows[i].Field);
        FC->Home[i]->setText(entry.Details().HomeAddress.*kAddressRows[i].Field);
    }
    FC->Favourite->setChecked(entry.Favourite);
    // Order matters if an entry has both flags: checking Plain second clears Styled through the
    // toggled handler, so Plain wins.
    FC->Styled->setChecked(entry.WantsHtml);
    FC->Plain->setChecked(entry.WantsPlain);
    Notes->setPlainText(NotesToLines(entry.Notes).join(u'\n'));
    FC->Birthday->setDate(ToDate(entry.Birthday));
    FC->Anniversary->setDate(ToDate(entry.Anniversary));
    for (int i = 0; i < 4; ++i) {
        // Collects the names from the combo itself, skipping the default item, so that
        // TemplateChoice judges the stored value against what can really be selected.
        QStringList names;
        for (int n = 1; n < FC->Templates[i]->count(); ++n)
            names.append(FC->Templates[i]->itemText(n));
        FC->Templates[i]->setCurrentText(TemplateChoice(TemplateField(entry, i), names));
    }
    for (int i = 0; i < 5; ++i) {
        FC->CustomDesc[i]->setText(entry.Details().CustomDesc[i]);
        FC->CustomData[i]->setText(entry.Details().CustomData[i]);
    }
    FIcon = entry.Details().Icon;
    FIconIndex = entry.IconIndex;
    SetTabsFor(FGroup);
    if (FGroup) {
        FC->GroupName->setText(entry.Name);
        // The list has to be filled before the rows are made, since a change of the current row
        // calls MemberSelected, which indexes FMembers.
        FMembers = LoadMembers(entry);
        MemberTree->clear();
        for (const TEditorMember& member : std::as_const(FMembers))
            new QTreeWidgetItem(MemberTree, {member.Name, member.Email});
        if (MemberTree->topLevelItemCount())
            MemberTree->setCurrentItem(MemberTree->topLevelItem(0));
        // An empty group has no row to make current and so may give no signal; the direct call
        // still clears the boxes and sets the panel's visibility.
        MemberSelected();
    }
    UpdateIcon(FGroup);
    // A group opens on its own tab even when the summary was asked for.
    Pages->setCurrentWidget(FGroup ? FC->Tabs[6] : showSummary ? FC->Tabs[0] : FC->Tabs[1]);
    // currentChanged stays silent if the summary was already the current page, so the text is
    // refreshed here as well.
    if (Pages->currentWidget() == Summary)
        ShowSummary();
}

// Writes into whichever entry it is given: the caller's own, the display copy or the summary's
// temporary. Nothing is validated or stored in a book here.
void TFrmEnterAddress::SaveAddress(TAddressItem& entry)
{
    for (const auto& [row, edit] : std::as_const(FC->Edits))
        row->Field(entry) = edit->text();
    entry.EditDetails().Prefix = FC->Prefix->currentText();
    entry.EditDetails().Suffix = FC->Suffix->currentText();
    for (int i = 0; i < 6; ++i) {
        entry.EditDetails().BusinessAddress.*kAddressRows[i].Field = FC->Business[i]->text();
        entry.EditDetails().HomeAddress.*kAddressRows[i].Field = FC->Home[i]->text();
    }
    entry.Favourite = FC->Favourite->isChecked();
    entry.WantsHtml = FC->Styled->isChecked();
    entry.WantsPlain = FC->Plain->isChecked();
    const QString notes = Notes->toPlainText();
    // Splitting an empty text would yield one empty line; the check makes cleared notes an empty
    // list instead.
    entry.Notes = LinesToNotes(notes.isEmpty() ? QStringList() : notes.split(u'\n'));
    entry.Birthday = FromDate(FC->Birthday->date());
    entry.Anniversary = FromDate(FC->Anniversary->date());
    for (int i = 0; i < 4; ++i)
        TemplateField(entry, i) = TemplateFromChoice(FC->Templates[i]->currentText());
    for (int i = 0; i < 5; ++i) {
        entry.EditDetails().CustomDesc[i] = FC->CustomDesc[i]->text();
        entry.EditDetails().CustomData[i] = FC->CustomData[i]->text();
    }
    entry.EditDetails().Icon = FIcon;
    entry.IconIndex = FIconIndex;
    // FGroup comes from the last LoadAddress and not from the target, which may be a fresh entry.
    // This block must follow the field loop, so that the group name replaces what the hidden
    // "Display As" edit wrote.
    if (FGroup) {
        entry.Name = FC->GroupName->text();
        SaveMembers(entry, FMembers);
    } else if (entry.IsGroup()) {
        // The form holds a single contact but the target is a group, so its members go before the
        // group state is dropped.
        entry.Members()->Clear(true);
        entry.MakeGroup(false);
    }
}

// An entry without an icon file of its own gets image 1 for a group or 0 for a contact, whatever
// index it carried. With a file name set, the loaded index stays.
void TFrmEnterAddress::UpdateIcon(bool group)
{
    if (FIcon.isEmpty())
        FIconIndex = group ? 1 : 0;
    ShowIcon();
}

void TFrmEnterAddress::ShowIcon()
{
    // Without an image provider the null pixmap leaves both labels blank. Both are set because the
    // General and Group pages each show the icon.
    const QPixmap image = FContext.Image ? FContext.Image(FIconIndex) : QPixmap();
    FC->IconImage->setPixmap(image);
    FC->GroupIconImage->setPixmap(image);
}

// --- Modes ---

bool TFrmEnterAddress::EditEntry(TAddressItem& entry)
{
    // The entry stays untouched until exec() returns Accepted, so cancelling needs no undo.
    LoadAddress(entry, false);
    CenterForm();
    const bool ok = exec() == QDialog::Accepted;
    if (ok)
        SaveAddress(entry);
    return ok;
}

// The form must be created with new, as it deletes itself on closing, and callers should not keep
// the pointer beyond that.
void TFrmEnterAddress::DisplayEntry(TAddressItem& entry, bool showSummary)
{
    FDisplayMode = true;
    FOriginal = &entry;
    // The copy receives the edits on "&OK", so the original can change or vanish while the window
    // is open.
    FCopy = std::make_unique<TAddressItem>(entry.Owner);
    FCopy->Assign(entry);
    setAttribute(Qt::WA_DeleteOnClose);
    // Its own top-level window with a taskbar entry.
    setParent(nullptr);
    // Has to follow setParent, which resets the window flags.
    setWindowFlag(Qt::Window);
    LoadAddress(entry, showSummary);
    CenterForm();
    show();
}

// Climbs from the original through its parent groups, since deleting a group takes its members
// along. Other entries' deletions do not matter here.
void TFrmEnterAddress::OnAddressDeleted(TAddressItem* item)
{
    // The entry, a group holding it, or its whole book is going.
    for (const TAddressItem* e = FOriginal; e; e = e->GetParentGroup())
        if (e == item) {
            // From now on OkClick stores nothing and just closes the window.
            FOriginal = nullptr;
            return;
        }
}

void TFrmEnterAddress::OkClick()
{
    // In modal mode accept() merely ends exec(); EditEntry does the saving.
    if (!FDisplayMode) {
        accept();
        return;
    }
    if (FOriginal && FCopy) {
        FCopy->Modified = true;
        SaveAddress(*FCopy);
        // The old member list goes with notification: its rows must not outlive it.
        if (FOriginal->IsGroup())
            FOriginal->Members()->Clear(true);
        // Hands the copy's contents over to the stored entry. A null result means there is nothing
        // to announce or save, and the window still closes.
        if (TAddressItem* stored = FCopy->UpdateOriginal()) {
            if (FContext.OnStored)
                FContext.OnStored(*stored);
            // An entry without an owner has no book to save. Observers are notified last, after
            // the callback and the save.
            if (stored->Owner)
                stored->Owner->GetRootBook()->Save();
            stored->NotifyChanged();
        }
    }
    // With WA_DeleteOnClose set this also frees the form, so no member may be relied on
    // afterwards.
    close();
}

// Centres on the parent's window if there is one; a free-standing form has none and starts at the
// mouse pointer.
void TFrmEnterAddress::CenterForm()
{
    // The pointer may lie on no screen, hence the fall-back to the primary one; with no screen at
    // all the position is left alone.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Must precede the arithmetic below, which uses the final width and height.
    adjustSize();
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QPoint topLeft = owner ? owner->geometry().center() - QPoint(width() / 2, height() / 2) : QCursor::pos();
    // If the owner is itself a child of another window, the form is centred on the screen's free
    // area instead.
    if (owner && owner->parentWidget())
        topLeft = area.center() - QPoint(width() / 2, height() / 2);
    // With a right edge at 1919, a 600 wide form placed at 1500 would end at 2100, so it moves
    // back to 1319.
    if (topLeft.x() + width() >= area.right())
        topLeft.setX(area.right() - width());
    if (topLeft.y() + 158 >= area.bottom())
        topLeft.setY(area.bottom() - 158);
    move(topLeft);
}

// --- Controls ---

void TFrmEnterAddress::ShowSummary()
{
    if (!FContext.ContactToHTML)
        return;
    // Saving into a temporary lets the summary show unsaved edits without touching the entry or
    // the copy.
    TAddressItem temporary;
    // SaveAddress does not set the Uid, so it is carried over by hand. In modal mode there is no
    // copy and it stays empty.
    temporary.Uid = FCopy ? FCopy->Uid : QString();
    SaveAddress(temporary);
    Summary->setHtml(FContext.ContactToHTML(temporary));
}

void TFrmEnterAddress::SummaryLink(const QUrl& url)
{
    const QString link = url.toString();
    // The callback gets the whole link, scheme included. Links that are neither mail nor judged
    // outside by IsOutsideLink are ignored.
    if (link.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive)) {
        if (FContext.NewMessageTo)
            FContext.NewMessageTo(link);
    } else if (IsOutsideLink(link) && FContext.OpenLink)
        FContext.OpenLink(link);
    // The dialog closes as cancelled after a click on any link, even an ignored one.
    reject();
}

// Changes just the form's icon state; the entry gets it with the next SaveAddress. Each early
// return leaves the previous icon in place.
void TFrmEnterAddress::ChooseIcon()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Choose an icon"), FContext.IconFolder,
                                                      QStringLiteral("Icon files (*.ico *.bmp)"));
    if (file.isEmpty())
        return;
    // Loading the picture first rejects files that Qt cannot read before anything is copied.
    QPixmap image(file);
    if (image.isNull())
        return;
    QString name = QFileInfo(file).fileName();
    const QString folder = QDir(FContext.IconFolder).absolutePath();
    // A picture already in the icon folder keeps its name and is not copied. The comparison
    // ignores case.
    if (QFileInfo(file).absolutePath().compare(folder, Qt::CaseInsensitive) != 0) {
        // Pictures from elsewhere are kept in the icon folder under a new name.
        QDir().mkpath(folder);
        // A chosen "Cat.BMP" asks for a free name starting from "1.bmp"; the original base name is
        // not kept.
        name = MakeUniqueFileName(QStringLiteral("1.") + QFileInfo(file).suffix().toLower(), FContext.IconFolder, true);
        // QFile::copy never overwrites and reports failure, in which case the entry must not be
        // given a name that has no file.
        if (!QFile::copy(file, QDir(folder).filePath(name)))
            return;
    }
    FIcon = name;
    // Without AddImage the old index stays, although the file name is already the new one.
    FIconIndex = FContext.AddImage ? FContext.AddImage(image) : FIconIndex;
    ShowIcon();
}

void TFrmEnterAddress::MemberSelected()
{
    // With no current item the row is -1, and the boxes are emptied for typing a new member.
    const int row = MemberTree->indexOfTopLevelItem(MemberTree->currentItem());
    const TEditorMember* member = row >= 0 ? &FMembers[row] : nullptr;
    FC->MemberName->setText(member ? member->Name : QString());
    FC->MemberEmail->setText(member ? member->Email : QString());
    // The name and e-mail boxes are offered for members without a Uid or when no row is selected.
    // The note depends on IsLink separately, so a member with a Uid that is no link shows neither.
    FC->MemberPanel->setVisible(!member || member->Uid.isEmpty());
    FC->LinkNote->setVisible(member && member->IsLink);
}

// The new member has an empty Uid, so its panel stays visible. It reaches the entry when
// SaveMembers runs.
void TFrmEnterAddress::AddToGroup()
{
    TEditorMember member;
    member.Name = FC->MemberName->text();
    member.Email = FC->MemberEmail->text();
    // Must come before the tree row: selecting that row calls MemberSelected, which reads the
    // member at the same index.
    FMembers.append(member);
    auto* item = new QTreeWidgetItem(MemberTree, {member.Name, member.Email});
    MemberTree->setCurrentItem(item);
    // Empty boxes for the next member: typing on would extend this one's text.
    FC->MemberName->clear();
    FC->MemberEmail->clear();
    FC->MemberName->setFocus();
}

void TFrmEnterAddress::DeleteMember()
{
    QTreeWidgetItem* item = MemberTree->currentItem();
    if (!item)
        return;
    FMembers.removeAt(MemberTree->indexOfTopLevelItem(item));
    delete item;
}

// --- Keys and mouse ---

void TFrmEnterAddress::keyPressEvent(QKeyEvent* event)
{
    // Enter confirms from any field but the notes, which take it as a new line.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() != Notes) {
        // Goes straight to OkClick, the same path as the button, so both modes behave alike.
        OkClick();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmEnterAddress::mousePressEvent(QMouseEvent* event)
{
    // The body drags the window as its caption would.
    if (windowHandle() && childAt(event->position().toPoint()) == nullptr) {
        // Reached for presses on bare dialog area, where childAt finds no widget, and once the
        // native window exists. The window system then takes over the drag, so no move handling is
        // needed here.
        windowHandle()->startSystemMove();
        return;
    }
    QDialog::mousePressEvent(event);
}
