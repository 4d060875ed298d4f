// The speller's options on "Spell.ini": dictionary, what to ignore, and
// checking as you type. Opened from Tools > "Configure Spelling..." and from
// the composer.
#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;

class TFrmSpellOptions : public QDialog {
    Q_OBJECT
public:
    TFrmSpellOptions(const QString& iniPath, QWidget* parent = nullptr);

    QComboBox* cbDictionary = nullptr;
    QCheckBox* chkIgnoreUpper = nullptr;
    QCheckBox* chkIgnoreDigits = nullptr;
    QCheckBox* chkLive = nullptr;

    void accept() override;

private:
    QString FIniPath;
};
