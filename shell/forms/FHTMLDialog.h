// A modal box that shows a piece of HTML, with "Visit Website" when an
// address is given.
#pragma once
#include <QDialog>
#include <functional>

class QPushButton;
class THtmlPopupView;

class TFrmHTMLDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFrmHTMLDialog(const QString& productName, QWidget* parent = nullptr);

    QWidget* PnlBottom;
    QPushButton* BtnClose;
    QPushButton* BtnURL;
    THtmlPopupView* HTML;

    // Opens the product's home page.
    std::function<void()> LaunchProductHome;

    // Loads html and shows the box modally.
    int ShowText(const QString& html, const QString& webAddress);
    // The same without waiting (tests look at it).
    void LoadText(const QString& html, const QString& webAddress);
};
