// "Timeblock Editor": the list editor over the time-block editor's working copy.
#pragma once
#include "calendar/model/CvdTimeBlockEditor.h"
#include "calendar/views/forms/FvdBaseDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TvdComboBrushStyle;
class TvdDateEdit;

// Fills in the list editor's virtual steps with calls to the model. Storing and applying go
// straight to it and return its answer, while adding, deleting, resetting and selecting also
// refresh the controls.
class TfrmTimeBlockEditor : public TfrmBaseListEditor {
public:
    TfrmTimeBlockEditor(QWidget* owner, TvdTimeBlocks& blocks);
    ~TfrmTimeBlockEditor() override;
    // Gives direct access to the state; changes made this way do not appear until the controls are
    // next refreshed.
    TTimeBlockEditorModel& Model() { return FModel; }
    void LoadCaptions() override;

    void AddItem() override;
    void DeleteItem() override;
    void LoadItems() override;
    bool ApplyChanges() override { return FModel.OkClick(); }
    bool SelectItem(int index) override;
    bool StoreItem() override { return FModel.StoreBlock(); }
    void ResetItems() override;

    QLabel* lblCaption;
    QLineEdit* txtCaption;
    QLabel* lblStart;
    QComboBox* cboStartTime;
    QLabel* lblEnd;
    QComboBox* cboEndTime;
    QLabel* lblDuration;
    QComboBox* cboDuration;
    QLabel* lblRecurrence;
    QComboBox* cbxRecurrence;
    QPushButton* btnRecurrence;
    QLabel* lblDate;
    TvdDateEdit* dtTimeBlockDate;
    QCheckBox* chkLock;
    QCheckBox* chkAllResources;
    QCheckBox* chkActive;
    QPushButton* BitBtn3;
    QLabel* lblShade;
    TvdComboBrushStyle* vdComboBrushStyle1;
    QLabel* lblIcon;
    QComboBox* cbxIcon;
    // The font dialog; tests put their own answer here.
    std::function<std::optional<QFont>(const QFont& current)> AskFont;

protected:
    // Watches the two time boxes for loss of focus, to hold the user there while the time is not
    // valid.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Connect();
    void Act(const std::function<void()>& handler);
    void ShowControls();
    void FontClick();

    // Declared after the control pointers and destroyed before the widgets themselves, which is
    // why the destructor cuts their signals.
    TTimeBlockEditorModel FModel;
    // True while ShowControls fills the controls; Act and SelectItem then leave the model alone.
    bool FShowing = false;
};
