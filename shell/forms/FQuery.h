// The question before an attached file is deleted with its message (and the
// warning before an attachment is opened): Yes, No, Always Yes or Yes To All,
// No to All and Cancel, beside a red question mark.
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

class TFrmQuery : public QDialog {
    Q_OBJECT
public:
    enum TAnswer { Yes = 10, No, YesToAll, NoToAll, Cancel };

    explicit TFrmQuery(QWidget* parent = nullptr);

    QLabel* Lbl1;
    QPushButton* BtnYes;
    QPushButton* BtnNo;
    QPushButton* BtnYesToAll;
    QPushButton* BtnNoToAll;
    QPushButton* BtnCancel;

    // Asks whether fileName is deleted as well; without queryDelAttach nothing
    // is asked and the outs stay as they are. False only for Cancel.
    static bool AskDeleteAttachedFile(QWidget* parent, bool queryDelAttach, const QString& fileName, bool* yes,
                                      bool* noToAll, bool* yesToAll);

protected:
    void paintEvent(QPaintEvent* event) override;
};
