/*
 * Builds the two check dialogs that take a person's name and a postal address apart into
 * separately editable fields. Each constructor lays out its fields, and a load method copies a
 * value into the record and the widgets. The name dialog reads its edits back when OK is clicked;
 * the address dialog does so on OK and also whenever the composed text is requested. Until then
 * the record keeps the loaded value, so edits that are not stored change nothing in it.
 */
#include "calendar/views/forms/vdfNameDialogs.h"

#include "calendar/model/CvdUtils.h"
#include "calendar/views/CvdContactEditor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// --- TfrmFullnameEditor ---

TfrmFullnameEditor::TfrmFullnameEditor(const QStringList& prefixes, const QStringList& suffixes, QWidget* parent)
    : TfrmBaseDialog(parent)
{
    auto* form = new QFormLayout(Bevel);
    cboPrefix = new QComboBox(Bevel);
    cboPrefix->setEditable(true);
    cboPrefix->addItems(prefixes);
    // Adding items to an empty combo selects the first one; index -1 clears that, so no title is
    // preset.
    cboPrefix->setCurrentIndex(-1);
    edtPrefix = new QLineEdit(Bevel);
    edtFirstName = new QLineEdit(Bevel);
    edtMiddleName = new QLineEdit(Bevel);
    edtLastName = new QLineEdit(Bevel);
    cboSuffix = new QComboBox(Bevel);
    cboSuffix->setEditable(true);
    cboSuffix->addItems(suffixes);
    cboSuffix->setCurrentIndex(-1);
    edtSuffix = new QLineEdit(Bevel);
    form->addRow(QStringLiteral("Title"), edtPrefix);
    form->addRow(QString(), cboPrefix);
    form->addRow(QStringLiteral("First name"), edtFirstName);
    form->addRow(QStringLiteral("Middle name"), edtMiddleName);
    form->addRow(QStringLiteral("Last Name"), edtLastName);
    form->addRow(QStringLiteral("Suffix"), edtSuffix);
    form->addRow(QString(), cboSuffix);
    connect(cboPrefix, &QComboBox::currentTextChanged, edtPrefix, &QLineEdit::setText);
    connect(edtPrefix, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The combo and the edit mirror each other. Unblocked, setEditText would signal back into
        // edtPrefix->setText, which moves the cursor to the end while the user is typing in the
        // middle.
        QSignalBlocker block(cboPrefix);
        cboPrefix->setEditText(text);
    });
    connect(cboSuffix, &QComboBox::currentTextChanged, edtSuffix, &QLineEdit::setText);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    FormCreate();
}

void TfrmFullnameEditor::LoadCaptions()
{
    TfrmBaseDialog::LoadCaptions();
    setWindowTitle(QStringLiteral("Check Full Name"));
}

void TfrmFullnameEditor::LoadName(const TvdPersonName& name)
{
    Name = name;
    edtPrefix->setText(name.Title);
    edtFirstName->setText(name.FirstName);
    edtMiddleName->setText(name.MiddleName);
    edtLastName->setText(name.LastName);
    edtSuffix->setText(name.Suffix);
}

void TfrmFullnameEditor::showEvent(QShowEvent* event)
{
    TfrmBaseDialog::showEvent(event);
    edtPrefix->setFocus();
}

void TfrmFullnameEditor::btnOkClick()
{
    // Only here does ComposedName change; LoadName leaves it as it was.
    Name = {edtPrefix->text(), edtFirstName->text(), edtMiddleName->text(), edtLastName->text(), edtSuffix->text()};
    ComposedName = FormatPersonName(Name, true);
}

// --- TfrmAddressEditor ---

TfrmAddressEditor::TfrmAddressEditor(QWidget* parent) : TfrmBaseDialog(parent)
{
    auto* form = new QFormLayout(Bevel);
    memStreet = new QPlainTextEdit(Bevel);
    memStreet->setFixedHeight(60);
    edtCity = new QLineEdit(Bevel);
    edtState = new QLineEdit(Bevel);
    edtPostalCode = new QLineEdit(Bevel);
    cboCountry = new QComboBox(Bevel);
    cboCountry->setEditable(true);
    QStringList countries;
    FillCountryList(countries);
    countries.sort();
    cboCountry->addItems(countries);
    cboCountry->setCurrentIndex(-1);
    edtCountry = new QLineEdit(QStringLiteral("do not remove"), Bevel);
    edtCountry->hide();
    form->addRow(QStringLiteral("Street"), memStreet);
    form->addRow(QStringLiteral("City"), edtCity);
    form->addRow(QStringLiteral("State"), edtState);
    form->addRow(QStringLiteral("Postal Code"), edtPostalCode);
    form->addRow(QStringLiteral("Country"), cboCountry);
    connect(btnOk, &QPushButton::clicked, this, [this] { StoreAddress(); });
    FormCreate();
}

void TfrmAddressEditor::LoadCaptions()
{
    TfrmBaseDialog::LoadCaptions();
    setWindowTitle(QStringLiteral("Check Address"));
}

void TfrmAddressEditor::LoadAddress(const TvdAddress& address)
{
    Address = address;
    // StoreAddress ends every line with CR LF, the last one too. Trimming drops that final break;
    // otherwise "A\r\n" would load as two lines and be stored as "A\r\n\r\n", growing with each
    // round.
    memStreet->setPlainText(QString(address.Street).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed());
    edtCity->setText(address.City);
    edtState->setText(address.State);
    edtPostalCode->setText(address.PostalCode);
    cboCountry->setEditText(address.Country);
    edtCountry->setText(address.Country);
}

void TfrmAddressEditor::StoreAddress()
{
    QString street;
    for (const QString& line : memStreet->toPlainText().split(u'\n'))
        street += line + QStringLiteral("\r\n");
    // Splitting an empty text still yields one empty line, so street would be "\r\n"; the test
    // keeps an empty street empty. The country is the combo's text, so one typed outside the list
    // is kept.
    Address = {memStreet->toPlainText().isEmpty() ? QString() : street, edtCity->text(), edtState->text(),
               edtPostalCode->text(), cboCountry->currentText()};
}

QString TfrmAddressEditor::ComposeAddress()
{
    StoreAddress();
    // The leading :: is needed because the member of the same name hides the free function.
    return ::ComposeAddress(Address);
}

void TfrmAddressEditor::showEvent(QShowEvent* event)
{
    TfrmBaseDialog::showEvent(event);
    memStreet->setFocus();
}
