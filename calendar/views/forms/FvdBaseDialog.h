// The frame of the family's small dialogs (a bevel and OK and Cancel in a
// bottom panel) and the list editor built on it.
#pragma once
#include <QDialog>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class TvdColorPicker;

class TfrmBaseDialog : public QDialog {
public:
    explicit TfrmBaseDialog(QWidget* parent = nullptr);
    // The dialog's texts; descendants add their own.
    virtual void LoadCaptions();
    QPushButton* btnOk;
    QPushButton* btnCancel;
    // The framed area above the buttons that a descendant fills.
    QFrame* Bevel;

protected:
    // Run at the end of the most derived constructor.
    void FormCreate() { LoadCaptions(); }
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
};

class TfrmBaseListEditor : public TfrmBaseDialog {
public:
    explicit TfrmBaseListEditor(QWidget* parent = nullptr);
    void LoadCaptions() override;

    // The virtual operations, in order.
    virtual void AddItem();
    virtual void DeleteItem() {}
    virtual void LoadItems() {}
    virtual bool ApplyChanges() { return StoreItem(); }
    virtual void CancelEdit() {}
    // May the selection move to index.
    virtual bool SelectItem(int) { return true; }
    // Writes the controls into the item being edited.
    virtual bool StoreItem() { return true; }
    virtual void ResetItems() { LoadItems(); }

    int EditedIndex() const { return FEditedIndex; }
    QListWidget* lbxItems;
    QPushButton* btnAdd;
    QPushButton* btnDelete;
    TvdColorPicker* clrColor;
    QLabel* lblList;
    QLabel* lblColor;
    QLabel* lblDetails;
    // The details panel a descendant fills.
    QWidget* Details;

protected:
    void btnOkClick();
    void lbxItemsClick(int index);
    int FEditedIndex = -1;
};
