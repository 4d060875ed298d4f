// The attachment list of a calendar item: files linked, never copied; the
// dialog works on a copy and hands it back on OK.
#pragma once
#include "calendar/model/CvdAttachmentList.h"
#include "calendar/views/forms/FvdBaseDialog.h"

class QFileDialog;
class TvdStringGrid;

class TfrmAttachmentListEditor : public TfrmBaseDialog {
public:
    explicit TfrmAttachmentListEditor(QWidget* parent = nullptr);
    void LoadCaptions() override;
    void SetAttachments(TvdAttachmentList& list);
    // Viewing only: the button panel is hidden, OK changes nothing.
    void SetViewOnly(bool value);
    const TvdAttachmentList& WorkingList() const { return FWorking; }

    QPushButton* btnAdd;
    QPushButton* btnRemove;
    QPushButton* btnOpen;
    QWidget* ButtonPanel;
    TvdStringGrid* AttachmentGrid;
    QFileDialog* OpenDialog1;

private:
    void FillGrid();
    void FillRow(int index);
    void UpdateButtons();
    void btnAddClick();
    void btnRemoveClick();
    void btnOpenClick();
    void btnOkClick();
    TvdAttachmentList* FList = nullptr;
    TvdAttachmentList FWorking;
    bool FViewOnly = false;
};
