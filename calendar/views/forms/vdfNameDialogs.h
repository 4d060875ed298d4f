// The contact editor's two check dialogs: "Check Full Name" splits a name
// into its five parts, "Check Address" a postal address into its parts.
#pragma once
#include "calendar/views/CvdPersonName.h"
#include "calendar/views/forms/FvdBaseDialog.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class TfrmFullnameEditor : public TfrmBaseDialog {
public:
    TfrmFullnameEditor(const QStringList& prefixes, const QStringList& suffixes, QWidget* parent = nullptr);
    void LoadCaptions() override;
    // Shows the parts in the five edits.
    void LoadName(const TvdPersonName& name);

    QLineEdit* edtPrefix;
    QLineEdit* edtFirstName;
    QLineEdit* edtMiddleName;
    QLineEdit* edtLastName;
    QLineEdit* edtSuffix;
    QComboBox* cboPrefix;
    QComboBox* cboSuffix;
    TvdPersonName Name;
    QString ComposedName;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btnOkClick();
};

class TfrmAddressEditor : public TfrmBaseDialog {
public:
    explicit TfrmAddressEditor(QWidget* parent = nullptr);
    void LoadCaptions() override;
    void LoadAddress(const TvdAddress& address);
    void StoreAddress();
    // StoreAddress, then the address as lines.
    QString ComposeAddress();

    QPlainTextEdit* memStreet;
    QLineEdit* edtCity;
    QLineEdit* edtState;
    QLineEdit* edtPostalCode;
    QComboBox* cboCountry;
    QLineEdit* edtCountry; // hidden, receives the country only
    TvdAddress Address;

protected:
    void showEvent(QShowEvent* event) override;
};
