// The progress of a folder copy: the file being copied and a bar; Cancel
// stops the copy before its next file.
#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class TIniFile32;

class TFrmCopyProgress : public QWidget {
    Q_OBJECT
public:
    // positions: "position.ini", for "CopyProgressWindow"; may be null.
    explicit TFrmCopyProgress(TIniFile32* positions = nullptr, QWidget* parent = nullptr);
    ~TFrmCopyProgress() override;

    // A copy window exists: commands from a second start wait meanwhile.
    static bool IsOpen();

    QLabel* Lbl;
    QLabel* LblFilename;
    QProgressBar* ProgressBar;
    QPushButton* BtnCancel;
    QPushButton* BtnHide;

    // The copy asks this before each file.
    bool Cancelled() const;
    // Shows path shortened in the middle to fit the label.
    void SetFilename(const QString& path);
    void SetProgress(int percent);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TIniFile32* FPositions;
};
