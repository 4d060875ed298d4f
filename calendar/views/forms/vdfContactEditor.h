// The card model's own contact editor ("Contact"): three pages of fields bound
// through labels to a private copy of the contact, flexible phone, e-mail and
// address labels, the "All Fields" grid, and the full-name and address checks.
// Only "Save and Close" writes the copy back.
#pragma once
#include "calendar/views/CvdContactEditor.h"
#include "calendar/views/CvdContactList.h"
#include "calendar/views/forms/FvdBaseDialog.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTableWidget;
class QTabWidget;
class QToolButton;
class TfrmAddressEditor;
class TfrmFullnameEditor;
class TvdColorPicker;
class TvdContactLabel;

class TfrmContactEditor : public TfrmBaseDialog, public IvdItemEditor {
public:
    // CreateWithContact: the contact is edited, not owned.
    TfrmContactEditor(TvdContact& contact, QWidget* parent = nullptr);
    ~TfrmContactEditor() override;
    void LoadCaptions() override;
    bool ShowModal() override { return exec() == Accepted; }

    TvdOutlookFieldList FieldList;
    TvdContactList ContactList;
    TfrmFullnameEditor* FullnameEditor;
    TfrmAddressEditor* AddressEditor;
    int FileAsIndex = 0;
    // Opens an address on the desktop; ShellOpenFile unless replaced.
    std::function<bool(const QString&)> OpenLink;
    // The message of a refused phone field; a message box unless replaced.
    std::function<void(const QString&)> ShowInfo;

    TvdContact* WorkingContact() const { return FWorking; }
    TvdContactLabel* Label(const QString& fieldName) const;
    QTabWidget* Pages;
    QLineEdit *edtFullname, *edtTitle, *edtCompany, *edtFileAs, *edtEmail, *edtEmailDisplay, *edtIMAddress,
        *edtWebAddress, *edtOwner;
    std::array<QLineEdit*, 4> edtPhones{};
    QPlainTextEdit *memNotes, *memAddress;
    QPushButton *btnFullName, *vdButton1, *vdButton2, *vdButton3;
    std::array<QToolButton*, 4> btnPhones{};
    QToolButton *btnEmail, *btnAddress;
    QComboBox *cboFileAs, *cboCategories;
    TvdColorPicker* ColorPicker;
    QCheckBox* cbxPrivate;
    QTableWidget* grdAllFields;
    QMenu *popPhone, *popEMail, *popAddress;

    void LoadContact();
    void SaveContact();
    void UpdateFileAs();
    void EditFullName();
    void EditPostalAddress();
    // A field chosen for a flexible label (the label's button's pop-up item).
    void FieldMenuClick(TvdContactLabel* label, int fieldIndex);

private:
    struct TFlexible {
        TvdContactLabel* Label;
        QToolButton* Button;
        QMenu* Popup;
    };
    QWidget* BuildGeneral();
    QWidget* BuildDetails();
    QWidget* BuildBottom();
    TvdContactLabel* Bind(const QString& caption, const QString& field, QWidget* control);
    QToolButton* FlexibleButton(TvdContactLabel* label, QMenu* popup);
    void BindFieldLabels();
    void FillPopups();
    void FillAllFields();
    void ShowPopup(const TFlexible& flexible);

    TvdContact& FContact;
    TvdContact* FWorking = nullptr;
    QList<TvdContactLabel*> FLabels;
    QList<TFlexible> FFlexible; // phones 1-4, e-mail, address
    TvdFileAs FFileAs;
};
