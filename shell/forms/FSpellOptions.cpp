/*
 * Shows the stored spelling options in a small form and writes them back on OK. The constructor
 * loads them from the given file into the controls, and accept reads the controls and saves to the
 * same file. Cancel leaves the file untouched.
 */
#include "shell/forms/FSpellOptions.h"

#include "foundation/CSpeller.h"
#include "foundation/IUiPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>

TFrmSpellOptions::TFrmSpellOptions(const QString& iniPath, QWidget* parent) : QDialog(parent), FIniPath(iniPath)
{
    setWindowTitle(QStringLiteral("Spelling Options"));
    const TSpellOptions options = TSpellOptions::Load(iniPath);
    auto* form = new QFormLayout(this);
    cbDictionary = new QComboBox(this);
    cbDictionary->addItems(TSpeller::AvailableDictionaries(TSpeller::DictionaryFolders()));
    // A stored dictionary that is not installed is still listed. Otherwise setCurrentText would
    // find no match in this fixed list, and OK would save another dictionary in its place.
    if (cbDictionary->findText(options.Dictionary) < 0)
        cbDictionary->addItem(options.Dictionary);
    cbDictionary->setCurrentText(options.Dictionary);
    form->addRow(QStringLiteral("&Dictionary:"), cbDictionary);
    chkIgnoreUpper = new QCheckBox(QStringLiteral("Ignore words in &UPPER CASE"), this);
    chkIgnoreUpper->setChecked(options.IgnoreUpperCase);
    chkIgnoreDigits = new QCheckBox(QStringLiteral("Ignore words with &numbers"), this);
    chkIgnoreDigits->setChecked(options.IgnoreDigits);
    chkLive = new QCheckBox(QStringLiteral("Check spelling as you &type"), this);
    chkLive->setChecked(options.LiveSpelling);
    form->addRow(chkIgnoreUpper);
    form->addRow(chkIgnoreDigits);
    form->addRow(chkLive);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFrmSpellOptions::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void TFrmSpellOptions::accept()
{
    TSpellOptions options;
    options.Dictionary = cbDictionary->currentText();
    options.IgnoreUpperCase = chkIgnoreUpper->isChecked();
    options.IgnoreDigits = chkIgnoreDigits->isChecked();
    options.LiveSpelling = chkLive->isChecked();
    QString error;
    // A failed save keeps the dialog open with the user's choices, so they can try again or
    // cancel.
    if (!options.Save(FIniPath, &error)) {
        UiPrompts().ShowMessage(error, TMessageKind::Error);
        return;
    }
    QDialog::accept();
}
