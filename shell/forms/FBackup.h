// Where to back up to, and which of the eleven kinds of data.
#pragma once
#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class TFrmBackup : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBackup(QWidget* parent = nullptr);

    QLineEdit* EditDir;
    QPushButton* BtnOK;
    QPushButton* Button1;
    QGroupBox* gb;
    QCheckBox *cbOptions, *cbAccounts, *cbFilters, *cbMail, *cbAddress, *cbScripts, *cbSigs, *cbTemplates,
        *cbAttach, *cbIcons, *cbSkins;

    // "1" for each ticked box and "0" for the others, in the boxes' order.
    QString GetCheckedString() const;
    // Ticks the boxes from such a text; missing places count as "1".
    void SetChecked(const QString& text);
    std::array<bool, 11> Checked() const;

private:
    std::array<QCheckBox*, 11> Boxes() const;
};
