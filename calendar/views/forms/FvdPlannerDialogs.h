// The year planner's two dialogs: the event editor and the key dialog that
// edits the legend's captions and colours.
#pragma once
#include "calendar/views/CvdPlannerGrid.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QColorDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TvdComboBox;
class TvdDateEdit;
class TvdSpinEdit;

class TfrmEventEditor : public QDialog {
public:
    explicit TfrmEventEditor(QWidget* parent = nullptr);
    // FormShow: the captions and types from the grid, the fields from the event.
    void LoadEventIntoEditor(TvdPlannerGridModel* grid, TPlannerEvent* event);
    // btnOKClick: the fields back into the event, then OK.
    void StoreEventFromEditor();

    QLabel* lblEventType;
    TvdComboBox* cbEventTypes;
    QLabel* lblDescription;
    QLineEdit* edtDescription;
    QLabel* lblFrom;
    TvdDateEdit* deFrom;
    QLabel* lblUntil;
    TvdDateEdit* deUntil;
    QLabel* lblDays;
    TvdSpinEdit* edtDays;
    QLabel* lblNotes;
    QPlainTextEdit* memNotes;
    QLabel* lblCategory;
    TvdComboBox* cbCategories;
    QCheckBox* ckbConfidential;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void edtDaysChange();
    void deFromDateChanged(TvdDateEdit* edit, TDateTime oldDate);
    void SetDayCount();
    void PlaceDates();
    TvdPlannerGridModel* FGrid = nullptr;
    TPlannerEvent* FEvent = nullptr;
    bool FSyncing = false;
};

class TfrmPlannerKey : public QDialog {
public:
    explicit TfrmPlannerKey(TvdPlannerGridModel* grid, QWidget* parent = nullptr);
    // One coloured edit per event type, R rows by C columns as the legend.
    void BuildKeyEdits();
    // BitBtn1Click: each edit's colours and text into its type.
    void StoreKeyEdits();
    QList<QLineEdit*> Edits() const;

    QGroupBox* gbEdits;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QMenu* PopupMenu1;
    QAction* Color1;
    QAction* FontColor1;
    // Picks a colour from the given one; none when cancelled. Tests replace it.
    std::function<std::optional<TColor>(TColor)> PickColor;

private:
    void ChangeColor(bool font);
    TvdPlannerGridModel* FGrid;
    QLineEdit* FMenuEdit = nullptr;
};

// The dialogs the planner window hands its model.
class TvdPlannerDialogs : public IvdPlannerDialogs {
public:
    explicit TvdPlannerDialogs(QWidget* parent) : FParent(parent) {}
    bool RunEventEditor(TvdPlannerGridModel& grid, TPlannerEvent& event) override;
    void RunKeyDialog(TvdPlannerGridModel& grid) override;

private:
    QWidget* FParent;
};
