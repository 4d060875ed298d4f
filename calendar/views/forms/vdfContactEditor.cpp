/*
 * Edits a contact through a working copy held in a private contact list. Labels tie input controls
 * to fields of the copy: binding or refreshing loads a control, and SaveLabels writes the controls
 * back. Nothing reaches the caller's contact until SaveContact copies the fields over and posts
 * it. Six labels are flexible, four for phones, one for email and one for the address; a popup
 * menu can switch them to another field of their group. Their positions in FFlexible are used as
 * fixed slot numbers throughout.
 */
#include "calendar/views/forms/vdfContactEditor.h"

#include "calendar/model/CvdSmallClasses.h"
#include "calendar/views/forms/FvdColorPicker.h"
#include "calendar/views/forms/FvdContactCard.h"
#include "calendar/views/forms/vdfNameDialogs.h"
#include "foundation/FOpenFiles.h"
#include "shell/forms/FSkinColours.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Contact");

} // namespace

TfrmContactEditor::TfrmContactEditor(TvdContact& contact, QWidget* parent)
    : TfrmBaseDialog(parent), FContact(contact)
{
    // The list, its fields and the load handler have to be ready before the pages are built, since
    // Bind already loads fields.
    ContactList.SetFieldList(&FieldList);
    ContactList.Contacts().NamePrefixList = {"Mr.", "Mrs.", "Miss", "Ms", "Prof", "Sir"};
    ContactList.SetIndexFieldName(QStringLiteral("FileAs"));
    // Labels load their fields as they are bound, the full name's among them.
    ContactList.OnLoadContactField = [this](TvdContactField*, TvdContactLabelBinding* binding) {
        // The full name's own label is hidden, and the button beside the field takes its caption.
        // Label() can still return null here when another field loads before the name is bound.
        TvdContactLabel* fullName = Label(QStringLiteral("FullName"));
        if (fullName && binding == &fullName->Binding())
            btnFullName->setText(binding->Field()->EditorCaption + QStringLiteral("..."));
    };
    // Both actions are held as replaceable functions, so the rest of the class does not depend on
    // how a link is opened or a message shown.
    OpenLink = &ShellOpenFile;
    ShowInfo = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };
    // The menus must exist before BuildGeneral, which hands them to the flexible buttons. They are
    // filled later by FillPopups.
    popPhone = new QMenu(this);
    popEMail = new QMenu(this);
    popAddress = new QMenu(this);
    auto* layout = new QVBoxLayout(Bevel);
    Pages = new QTabWidget(Bevel);
    layout->addWidget(Pages, 1);
    Pages->addTab(BuildGeneral(), QString());
    Pages->addTab(BuildDetails(), QString());
    grdAllFields = new QTableWidget(0, 2, Pages);
    grdAllFields->verticalHeader()->hide();
    grdAllFields->horizontalHeader()->setStretchLastSection(true);
    Pages->addTab(grdAllFields, QString());
    layout->addWidget(BuildBottom());
    FullnameEditor = new TfrmFullnameEditor(ContactList.Contacts().NamePrefixList,
                                            ContactList.Contacts().NameSuffixList, this);
    AddressEditor = new TfrmAddressEditor(this);
    connect(btnOk, &QPushButton::clicked, this, [this] { SaveContact(); });
    connect(grdAllFields, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // The table's row number is the field's index, and only the value column is written back.
        // FWorking is tested because the table exists before LoadContact creates the copy.
        if (item->column() == 1 && FWorking && FWorking->Fields().IndexValid(item->row()))
            FWorking->Fields().Items(item->row())->SetFieldValue(item->text());
    });
    resize(620, 520);
    FormCreate();
    LoadContact();
}

TfrmContactEditor::~TfrmContactEditor()
{
    // The labels are child widgets, deleted by the base after ContactList is gone, so they are
    // detached from it first.
    for (TvdContactLabel* label : std::as_const(FLabels))
        label->SetContactList(nullptr);
}

void TfrmContactEditor::LoadCaptions()
{
    TfrmBaseDialog::LoadCaptions();
    setWindowTitle(kCaption);
    btnOk->setText(QStringLiteral("Save and Close"));
    btnCancel->setText(QStringLiteral("&Cancel"));
    // Must stay in the order in which the constructor adds the pages, where the tabs get empty
    // titles.
    const char* pages[] = {"General", "Details", "All Fields"};
    for (int i = 0; i < 3; ++i)
        Pages->setTabText(i, QString::fromLatin1(pages[i]));
}

// --- Building ---

TvdContactLabel* TfrmContactEditor::Label(const QString& fieldName) const
{
    // The object name is the field a label was first bound to. A flexible label keeps that name
    // when it later shows another field.
    for (TvdContactLabel* label : FLabels)
        if (label->objectName() == fieldName)
            return label;
    return nullptr;
}

TvdContactLabel* TfrmContactEditor::Bind(const QString& caption, const QString& field, QWidget* control)
{
    // The label shares the control's parent, so the control must already have one.
    auto* label = new TvdContactLabel(control->parentWidget());
    label->setObjectName(field);
    label->setText(caption);
    label->SetContactList(&ContactList);
    label->SetControl(control);
    // Listed first: loading the field may look the label up.
    FLabels.append(label);
    // Setting the field name triggers loading, so the list and the control have to be in place
    // before it.
    label->SetFieldName(field);
    return label;
}

QToolButton* TfrmContactEditor::FlexibleButton(TvdContactLabel* label, QMenu* popup)
{
    auto* button = new QToolButton(label->parentWidget());
    button->setArrowType(Qt::DownArrow);
    // Buttons must be made in slot order: phones are 0 to 3, email is 4 and the address is 5.
    // BindFieldLabels and SaveContact rely on these numbers.
    FFlexible.append({label, button, popup});
    // The click handler keeps its own copy, because later appends may move the list's entries in
    // memory.
    const TFlexible flexible = FFlexible.last();
    connect(button, &QToolButton::clicked, this, [this, flexible] { ShowPopup(flexible); });
    return button;
}

// Builds the page from top to bottom, with row as the running grid row shared by the helper below.
// The order of the flexible lines also fixes their slot numbers.
QWidget* TfrmContactEditor::BuildGeneral()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    const auto edit = [page] { return new QLineEdit(page); };
    edtFullname = edit();
    btnFullName = new QPushButton(page);
    // Bound like the others so that the name loads and saves, but hidden, as btnFullName stands in
    // its place.
    Bind(QStringLiteral("Full name"), QStringLiteral("FullName"), edtFullname)->hide();
    grid->addWidget(btnFullName, 0, 0, 1, 2);
    grid->addWidget(edtFullname, 0, 2);
    int row = 1;
    // Moves row on after placing a line, so an extra button for the same line goes to row - 1. The
    // first phone line is placed in row 5, row becomes 6, and its button goes back to 5.
    const auto line = [&](const QString& caption, const QString& field, QWidget* control) {
        TvdContactLabel* label = Bind(caption, field, control);
        grid->addWidget(label, row, 1);
        grid->addWidget(control, row++, 2);
        return label;
    };
    edtTitle = edit();
    line(QStringLiteral("Job Title"), QStringLiteral("JobTitle"), edtTitle);
    edtCompany = edit();
    line(QStringLiteral("Company"), QStringLiteral("CompanyName"), edtCompany);
    edtFileAs = edit();
    // Not typed into directly: its text comes from the choices in cboFileAs or from UpdateFileAs.
    edtFileAs->setReadOnly(true);
    line(QStringLiteral("File as"), QStringLiteral("FileAs"), edtFileAs);
    cboFileAs = new QComboBox(page);
    grid->addWidget(cboFileAs, row++, 2);
    // Pairs of caption and field name. Their order decides which phone slot each line gets.
    const char* phones[][2] = {{"Business", "BusinessTelephoneNumber"}, {"Home", "HomeTelephoneNumber"},
                               {"Business Fax ", "BusinessFaxNumber"}, {"Mobile", "MobileTelephoneNumber"}};
    for (int i = 0; i < 4; ++i) {
        edtPhones[i] = edit();
        TvdContactLabel* label = line(QString::fromLatin1(phones[i][0]), QString::fromLatin1(phones[i][1]), edtPhones[i]);
        btnPhones[i] = FlexibleButton(label, popPhone);
        grid->addWidget(btnPhones[i], row - 1, 0);
    }
    edtEmail = edit();
    btnEmail = FlexibleButton(line(QStringLiteral("Email 1"), QStringLiteral("Email1Address"), edtEmail), popEMail);
    grid->addWidget(btnEmail, row - 1, 0);
    vdButton1 = new QPushButton(QStringLiteral("@"), page);
    grid->addWidget(vdButton1, row - 1, 3);
    edtEmailDisplay = edit();
    line(QStringLiteral("Display as"), QStringLiteral("Email1DisplayName"), edtEmailDisplay);
    edtIMAddress = edit();
    line(QStringLiteral("IM Address"), QStringLiteral("IMAddress"), edtIMAddress);
    edtWebAddress = edit();
    line(QStringLiteral("Web Page"), QStringLiteral("WebPage"), edtWebAddress);
    vdButton2 = new QPushButton(QStringLiteral("Go"), page);
    grid->addWidget(vdButton2, row - 1, 3);
    memAddress = new QPlainTextEdit(page);
    memAddress->setFixedHeight(60);
    btnAddress = FlexibleButton(line(QStringLiteral("Business"), QStringLiteral("BusinessAddress"), memAddress),
                                popAddress);
    grid->addWidget(btnAddress, row - 1, 0);
    vdButton3 = new QPushButton(QStringLiteral("Address..."), page);
    grid->addWidget(vdButton3, row - 1, 3);
    memNotes = new QPlainTextEdit(page);
    line(QStringLiteral("Notes"), QStringLiteral("Body"), memNotes);

    connect(btnFullName, &QPushButton::clicked, this, [this] { EditFullName(); });
    connect(vdButton3, &QPushButton::clicked, this, [this] { EditPostalAddress(); });
    // Waits until the user leaves the field or presses Enter, so the choices are not rebuilt at
    // each key.
    connect(edtFullname, &QLineEdit::editingFinished, this, [this] { UpdateFileAs(); });
    connect(edtCompany, &QLineEdit::editingFinished, this, [this] { UpdateFileAs(); });
    // Unlike editingFinished, textChanged also fires when the field is loaded, so the title
    // follows the name from the start, as in "Contact - [ Name ]".
    connect(edtFullname, &QLineEdit::textChanged, this, [this](const QString& text) {
        setWindowTitle(kCaption + QStringLiteral(" - [ ") + text + QStringLiteral(" ]"));
    });
    connect(cboFileAs, &QComboBox::activated, this, [this](int index) {
        edtFileAs->setText(cboFileAs->itemText(index));
        // Remembers which form was picked, so UpdateFileAs can pass it on when the name or company
        // changes.
        FileAsIndex = index;
    });
    connect(vdButton1, &QPushButton::clicked, this, [this] {
        // An empty or blank address opens nothing.
        if (!edtEmail->text().trimmed().isEmpty())
            OpenLink(MailToTarget(edtEmail->text()));
    });
    connect(vdButton2, &QPushButton::clicked, this, [this] {
        // The target is optional; text that yields none leaves the button without effect.
        if (const auto target = WebPageTarget(edtWebAddress->text()))
            OpenLink(*target);
    });
    return page;
}

QWidget* TfrmContactEditor::BuildDetails()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // Pairs of caption and field name. The field name also gives the control its object name, so
    // "ManagerName" becomes "edtManagerName".
    const char* rows[][2] = {{"Department", "Department"},       {"Office Location", "OfficeLocation"},
                             {"Profession", "Profession"},       {"Manager's name", "ManagerName"},
                             {"Assistant's name", "AssistantName"}, {"Nickname", "NickName"},
                             {"Spouse's name", "Spouse"},        {"Birthday", "Birthday"},
                             {"Anniversary", "Anniversary"}};
    int row = 0;
    for (const auto& r : rows) {
        auto* control = new QLineEdit(page);
        control->setObjectName(QStringLiteral("edt") + QString::fromLatin1(r[1]));
        TvdContactLabel* label = Bind(QString::fromLatin1(r[0]), QString::fromLatin1(r[1]), control);
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row++, 1);
    }
    // Spare height goes to the empty row after the last one, which keeps the lines together at the
    // top.
    grid->setRowStretch(row, 1);
    return page;
}

QWidget* TfrmContactEditor::BuildBottom()
{
    // These controls are not bound to fields by labels. LoadContact and SaveContact move their
    // values by hand, so a new one has to be added in both.
    auto* bottom = new QWidget(Bevel);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Category:"), bottom));
    cboCategories = new QComboBox(bottom);
    row->addWidget(cboCategories);
    row->addWidget(new QLabel(QStringLiteral("Owner"), bottom));
    edtOwner = new QLineEdit(bottom);
    row->addWidget(edtOwner);
    row->addWidget(new QLabel(QStringLiteral("Color"), bottom));
    ColorPicker = new TvdColorPicker(bottom);
    ColorPicker->setFixedWidth(60);
    row->addWidget(ColorPicker);
    cbxPrivate = new QCheckBox(QStringLiteral("Private"), bottom);
    row->addWidget(cbxPrivate);
    return bottom;
}

// --- Loading and saving ---

void TfrmContactEditor::LoadContact()
{
    TvdContacts& contacts = ContactList.Contacts();
    // Old working contacts are dropped first, so FWorking must not be used again until AddContact
    // has replaced it.
    contacts.ClearContacts();
    FieldList.SetContactFields(FContact.Fields());
    // The copy belongs to the private list. Edits land in it, and a cancelled dialog leaves the
    // caller's contact as it was.
    FWorking = contacts.AddContact();
    FWorking->Assign(FContact);
    // The selected contact is the one the labels show, so it is chosen before they are refreshed.
    contacts.SelectContact(FWorking);
    ContactList.RefreshLabels();
    FillAllFields();
    // Runs after the general refresh, because it switches the flexible labels to the fields this
    // contact names for them.
    BindFieldLabels();
    FillPopups();
    cboCategories->clear();
    // A contact list may have no categories, and the box then stays empty. Entries are added in
    // category order, so their position matches CategoryIndex.
    if (const TvdCategories* categories = FContact.Contacts().Categories)
        for (int i = 0; i < categories->Count(); ++i) {
            QPixmap swatch(12, 12);
            swatch.fill(ToQColor(categories->Items(i)->Color));
            cboCategories->addItem(QIcon(swatch), categories->Items(i)->Caption);
        }
    cboCategories->setCurrentIndex(FContact.CategoryIndex);
    cbxPrivate->setChecked(FContact.Confidential);
    ColorPicker->SetSelectedColor(FContact.Color);
    edtOwner->setText(FContact.ContactOwner);
    FFileAs.Text = edtFileAs->text();
}

void TfrmContactEditor::FillAllFields()
{
    // Filling the cells would send itemChanged for them and write each value back to its field.
    QSignalBlocker block(grdAllFields);
    grdAllFields->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    const TvdContactFields& fields = FWorking->Fields();
    grdAllFields->setRowCount(fields.Count());
    for (int i = 0; i < fields.Count(); ++i) {
        auto* name = new QTableWidgetItem(fields.Items(i)->Caption());
        // Only the value can be edited; the name column is fixed.
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        grdAllFields->setItem(i, 0, name);
        grdAllFields->setItem(i, 1, new QTableWidgetItem(fields.Items(i)->ValueText()));
    }
}

void TfrmContactEditor::BindFieldLabels()
{
    // A slot with an empty or unknown field name keeps the field it was given when the page was
    // built.
    const auto bind = [this](int slot, const QString& name) {
        if (name.isEmpty())
            return;
        if (TvdContactField* field = FWorking->Fields().FieldByName(name))
            FFlexible.at(slot).Label->Binding().LoadField(field);
    };
    for (int i = 0; i < 4; ++i)
        bind(i, FWorking->PhoneFieldNames.value(i));
    bind(4, FWorking->EmailFieldName);
    bind(5, FWorking->AddressFieldName);
}

void TfrmContactEditor::FillPopups()
{
    // One menu for each group of fields. The four phone buttons share the phone menu, so its tick
    // marks belong to whichever button opened it last.
    const std::pair<QMenu*, TvdFieldGroup> kPopups[] = {{popPhone, vfgPhone}, {popEMail, vfgEMail},
                                                         {popAddress, vfgAddress}};
    for (const auto& [popup, group] : kPopups) {
        // Emptied first, so loading another time does not double the entries.
        popup->clear();
        QList<TvdContactField*> fields;
        for (int i = 0; i < FWorking->Fields().Count(); ++i)
            if (FWorking->Fields().Items(i)->FieldGroup == group)
                fields.append(FWorking->Fields().Items(i));
        // Sorted by caption for reading. This loses the field order, so each entry carries its
        // field's index as data.
        std::sort(fields.begin(), fields.end(),
                  [](const TvdContactField* a, const TvdContactField* b) { return a->Caption() < b->Caption(); });
        for (TvdContactField* field : std::as_const(fields)) {
            QAction* item = popup->addAction(field->Caption());
            item->setData(field->Index());
            item->setCheckable(true);
        }
    }
}

void TfrmContactEditor::ShowPopup(const TFlexible& flexible)
{
    const TvdContactField* shown = flexible.Label->Binding().Field();
    // The ticks are set anew at each opening, by comparing captions, since the menu may last have
    // served another label.
    for (QAction* item : flexible.Popup->actions())
        item->setChecked(shown && item->text() == shown->Caption());
    // Opens at the button's lower right corner and waits; the result is null when the user closes
    // the menu without a choice.
    QAction* chosen = flexible.Popup->exec(flexible.Button->mapToGlobal(QPoint(flexible.Button->width(), flexible.Button->height())));
    if (chosen && !chosen->isChecked())
        FieldMenuClick(flexible.Label, chosen->data().toInt());
    else if (chosen)
        chosen->setChecked(true);
    // The focus goes to the input field even if nothing was chosen.
    if (QWidget* control = flexible.Label->Control())
        control->setFocus();
}

void TfrmContactEditor::FieldMenuClick(TvdContactLabel* label, int fieldIndex)
{
    // The index comes from a menu entry, so it is checked against the working copy before use.
    if (!FWorking || !FWorking->Fields().IndexValid(fieldIndex))
        return;
    TvdContactField* field = FWorking->Fields().Items(fieldIndex);
    if (label->Binding().Field() == field)
        return;
    // Two phone lines must not show the same field, because on saving each would write its own
    // text to it. Email and address have one slot each and cannot clash this way.
    if (field->FieldGroup == vfgPhone)
        for (int i = 0; i < 4; ++i)
            if (FFlexible.at(i).Label->Binding().Field() == field) {
                QApplication::beep();
                ShowInfo(QStringLiteral("This phone field is already selected!"));
                return;
            }
    // Writes what has been typed so far into the working copy. Loading the new field replaces the
    // control's text, which would otherwise be lost.
    ContactList.SaveLabels();
    label->Binding().LoadField(field);
}

void TfrmContactEditor::SaveContact()
{
    // The values without a bound label go straight to the caller's contact.
    FContact.CategoryIndex = cboCategories->currentIndex();
    FContact.Color = ColorPicker->SelectedColor();
    FContact.ContactOwner = edtOwner->text();
    FContact.Confidential = cbxPrivate->isChecked();
    // Notes which field each flexible label shows at the moment, by slot number, in the same
    // places BindFieldLabels reads from.
    for (int i = 0; i < 4; ++i)
        FWorking->PhoneFieldNames[i] = FFlexible.at(i).Label->FieldName();
    FWorking->EmailFieldName = FFlexible.at(4).Label->FieldName();
    FWorking->AddressFieldName = FFlexible.at(5).Label->FieldName();
    // The controls must be written to the copy before its fields are copied to the contact, or the
    // latest typing would be missing. Post comes last, when the contact is complete.
    ContactList.SaveLabels();
    FContact.CopyFieldValues(*FWorking);
    FContact.Post();
}

// --- Name, address and "File as" ---

void TfrmContactEditor::UpdateFileAs()
{
    // FFileAs carries data both ways: the present text and choice go in, and the new list of
    // choices, index and text come out. The leading :: calls the free function of the same name
    // and not this method again.
    FFileAs.Text = edtFileAs->text();
    FFileAs.Index = FileAsIndex;
    ::UpdateFileAs(edtFullname->text(), edtCompany->text(), ContactList.Contacts().NamePrefixList,
                   ContactList.Contacts().NameSuffixList, FFileAs);
    // Refilling the box from code does not send activated, so the handler that sets edtFileAs
    // stays quiet and the text is set below.
    cboFileAs->clear();
    cboFileAs->addItems(FFileAs.Choices);
    cboFileAs->setCurrentIndex(FFileAs.Index);
    edtFileAs->setText(FFileAs.Text);
    // Kept in step with the box, as the next call starts from it.
    FileAsIndex = FFileAs.Index;
}

void TfrmContactEditor::EditFullName()
{
    TvdPersonName name;
    // The typed name is split into parts with this list's own prefixes and suffixes, so the dialog
    // opens on what the field now says.
    ParsePersonName(edtFullname->text(), &ContactList.Contacts().NamePrefixList,
                    &ContactList.Contacts().NameSuffixList, name);
    FullnameEditor->LoadName(name);
    if (FullnameEditor->exec() == Accepted) {
        // Setting the text from code does not send editingFinished, so the "File as" choices have
        // to be updated by hand.
        edtFullname->setText(FullnameEditor->ComposedName);
        UpdateFileAs();
    }
}

void TfrmContactEditor::EditPostalAddress()
{
    TvdAddress address;
    // The memo's lines are the parser's input, with empty ones left out.
    ParseAddress(memAddress->toPlainText().split(u'\n', Qt::SkipEmptyParts), address);
    AddressEditor->LoadAddress(address);
    // The composed address may use CR LF line ends; they become the single LF that the memo is
    // split on, and blank space at both ends is cut. Cancelling leaves the memo unchanged.
    if (AddressEditor->exec() == Accepted)
        memAddress->setPlainText(AddressEditor->ComposeAddress().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed());
}
