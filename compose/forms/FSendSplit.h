// "Split Message": offers to send a message with many recipients as several
// copies; the composer reads EditAmount after "&Split Message".
#pragma once
#include <QDialog>

class QLabel;
class QSpinBox;

class TFrmSendSplit : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSendSplit(QWidget* parent = nullptr);

    // Fills LblRecipients and EditAmount before the dialog shows.
    void SetRecipients(int recipients, int amount);

    QLabel* LblRecipients = nullptr;
    QSpinBox* EditAmount = nullptr;
    QLabel* LblMessages = nullptr;

private:
    void EditAmountChange();

    int FRecipients = 0;
};
