// The event editors' common window: a message strip over a page of the
// item's own fields and a contacts page, with the recurrence, attachment,
// reminder, colour and font buttons. Every rule is the model's; the window
// shows its values and hands each user action to it.
#pragma once
#include "calendar/views/CvdBaseEventEditor.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TvdComboBox;
class TvdImageList;
class TvdMsgPanel;

// What the editors reach outside the calendar: the category list and the
// address books' insert window for the contacts memo.
struct TvdEditorServices {
    TvdCategories* Categories = nullptr;
    std::function<void(QPlainTextEdit* memo, QWidget* button)> InsertAddresses;
    // The address books' completion of the entry typed in the contacts memo,
    // with the key just released.
    std::function<void(QPlainTextEdit* memo, int key)> CompleteAddress;
    // The same for the single-line contact box, whose entries are separated
    // by commas only.
    std::function<void(QComboBox* box, int key)> CompleteAddressInBox;
};

class TfrmBaseEventEditor : public QDialog {
public:
    TfrmBaseEventEditor(QWidget* owner, std::unique_ptr<TBaseEventEditorModel> model, TvdEditorServices services);
    ~TfrmBaseEventEditor() override;
    TBaseEventEditorModel& Model() const { return *FModel; }
    virtual void LoadCaptions();

    TvdMsgPanel* MsgPanel;
    QTabWidget* PageControl;
    QWidget* TabMain;
    QWidget* TabContacts;
    QLabel* lblSubject;
    QLineEdit* edtSubject;
    QLabel* lblType;
    TvdComboBox* cboType;
    QLabel* lblCategory;
    TvdComboBox* cboCategories;
    QFrame* shpEventColor;
    QPushButton* btnBkgrd;
    QPushButton* btnFont;
    // The editors put their date and time boxes here; a series shows
    // lblRecurrenceDesc in its place.
    QWidget* pnlDates;
    QLabel* lblRecurrenceDesc;
    // The editors' further fields, beside the reminder.
    QWidget* pnlDetails;
    QCheckBox* cbxReminder;
    QPushButton* btnAlarmFile;
    QWidget* pnlProgram;
    QLabel* lblStartProg;
    QLineEdit* edtProgramFile;
    QToolButton* SpeedButton1;
    QCheckBox* cbxPrivate;
    QPlainTextEdit* edtNotes;
    QPushButton* btnRecurrence;
    QPushButton* btnAttachments;
    QPushButton* BtnTabContacts;
    QPlainTextEdit* MemoContacts;
    QPushButton* BtnContacts;
    QCheckBox* cbxInvite;
    // Hidden and bound to no item property: the code, and a single-line
    // contact box (sorted) that completes addresses as the memo does.
    QLabel* lblCode;
    QLineEdit* edtCode;
    QLabel* lblContact;
    QComboBox* cbxContact;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QFileDialog* DlgWaveFile;
    QFileDialog* DlgProgramFile;
    TvdImageList* ImageList;
    const TvdEditorServices Services;

    void reject() override;

protected:
    // Run at the end of the most derived constructor.
    void FormCreate();
    // The model's values into the controls; Showing() is true meanwhile.
    virtual void ShowControls();
    // Runs a handler of the model, then shows its values and its focus request.
    void Act(const std::function<void()>& handler);
    virtual QWidget* ControlNamed(const QString& name) const;
    void showEvent(QShowEvent* event) override;
    // True while ShowValues fills the controls: their change signals are no user's.
    bool Showing() const { return FShowing; }

private:
    void FillEventTypes();
    void FillCategories();
    void ShowNotices();
    void MakeReadOnly();
    void ShowValues();
    void ConnectControls();
    void btnOKClick();
    void btnBkgrdClick();
    void btnFontClick();
    void btnAlarmFileClick();
    void SpeedButton1Click();

    std::unique_ptr<TBaseEventEditorModel> FModel;
    bool FShown = false;
    bool FShowing = false;
};
