// The about box: our picture with the version, the maker's web and support
// addresses, and the list of thanks behind the "O" button. Any click or key
// closes it.
#pragma once
#include "shell/CIStrings.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QToolButton;

// The addresses the box shows; an empty one hides its label.
struct TAboutAddresses {
    QString Web;
    QString Support;
};
// The addresses the build was configured with.
TAboutAddresses BuiltInAboutAddresses();

// "FileVersion" of the running program's version information, or
// " FileVersion not available"; controllerVersion when it has none.
QString AboutVersionText(const QString& controllerVersion);

class TFrmAboutP : public QDialog {
    Q_OBJECT
public:
    TFrmAboutP(const QString& controllerVersion, const TAboutAddresses& addresses, QWidget* parent = nullptr);

    QLabel* Image;
    QLabel* Label1;
    QLabel* LblVersion;
    QLabel* lblURL;
    QLabel* lblEmail;
    QLabel* lblCo;
    QLabel* lblCopy;
    QToolButton* SpeedButton1;
    QPlainTextEdit* MemoThanks;
    TIStrings Thanks;

    // The support address clicked: a new message to it.
    std::function<void(const QString& address)> OnNewMessageTo;

    void SpeedButton1Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadImage();
    void PlaceLabels(const TAboutAddresses& addresses);
    void lblURLClick();
    void lblEmailClick();
};

// Shows the box modal over parent.
void ShowAboutBox(QWidget* parent, const QString& controllerVersion,
                  const std::function<void(const QString& address)>& newMessageTo);
