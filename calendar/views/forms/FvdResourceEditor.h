// The single-object editor base, "Resource Editor" and "Resource Picker".
#pragma once
#include "calendar/model/CvdResourceEditor.h"
#include "calendar/views/forms/FvdBaseDialog.h"

#include <memory>

// Declares an editor base with load, save and cancel hooks, a resource editor built on it, and a
// separate picker dialog. The two concrete dialogs keep their state in a model member, so the
// widgets only show it and collect input. Widgets are created on the dialog's panel and belong to
// it through Qt's parent link.
class QComboBox;
class QLineEdit;
class QLabel;
class TvdColorPicker;
class TvdComboBox;
class TvdEdit;
class TvdImageList;
class TvdResourceListBox;

class TfrmBaseObjectEditor : public TfrmBaseDialog {
public:
    explicit TfrmBaseObjectEditor(QWidget* parent = nullptr);
    void LoadCaptions() override;
    // The hooks do nothing by default, so an editor overrides just the ones it needs.
    virtual void LoadFromObject() {}
    virtual void SaveToObject() {}
    virtual void CancelEdit() {}

protected:
    void showEvent(QShowEvent* event) override;
    virtual void btnOkClick();
};

class TfrmResourceEditor : public TfrmBaseObjectEditor {
public:
    // blocks and images: the calendar's time blocks and icons, each may be none.
    TfrmResourceEditor(QWidget* owner, TvdResource& resource, TvdTimeBlocks* blocks, TvdImageList* images);
    void LoadCaptions() override;
    void LoadFromObject() override;
    void SaveToObject() override;
    TResourceEditorModel& Model() { return FModel; }

    TvdEdit* edtCaption;
    QComboBox* cbxConflicts;
    QListWidget* lbxTimeBlocks;
    TvdComboBox* cbxIcon;
    TvdColorPicker* clrColor;
    QLineEdit* edtBuffer;
    QPushButton* btnModifyTimeBlocks;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;

protected:
    void btnOkClick() override;

private:
    void FillIconList();
    void ShowTimeBlocks();
    void ReadControls();

    // Holds the values being edited between LoadFromObject and the save; the controls are copied
    // into it by ReadControls.
    TResourceEditorModel FModel;
    // Not owned, so it must outlive the dialog; null leaves the icon box empty.
    TvdImageList* FImages;
};

class TfrmResourcePicker : public TfrmBaseDialog {
public:
    TfrmResourcePicker(QWidget* owner, TvdResources& resources, TvdResourceList& result);
    void LoadCaptions() override;

    TvdResourceListBox* lbxResources;
    QPushButton* vdButton1;
    QPushButton* vdButton2;

private:
    void btnOkClick();
    TResourcePickerModel FModel;
    // The caller's list, held by reference, so it must outlive the dialog.
    TvdResourceList& FResult;
};

// The picker over the calendars, every row unchecked; true on OK with a choice.
bool ShowResourcePicker(TvdResources& resources, TvdResourceList& result, QWidget* owner = nullptr);
