// The folder picker of Ingestor's window: the stores of the open data files
// and their folders as a tree.
#pragma once
#include "ingestor/IOutlookSource.h"

class QWidget;

class TFolderPickerDialog : public IOutlookFolderPicker {
public:
    explicit TFolderPickerDialog(QWidget* parent) : Parent(parent) {}
    std::shared_ptr<IOutlookFolder> PickFolder(IOutlookSource& source) override;

private:
    QWidget* Parent;
};
