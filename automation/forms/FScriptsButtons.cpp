// The scripts window's "&Buttons" page: a script and a description for each
// of the ten toolbar script buttons, kept in the [Scripts] settings.
#include "automation/forms/FScriptIcons.h"
#include "automation/forms/FScripts.h"
#include "foundation/CIniFile32.h"
#include "foundation/CTranslate.h"
#include "foundation/IUiPrompts.h"
#include "shell/CSettingsSections.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// Maps ten rows of widgets onto the entries of FHost.ScriptButtons and onto the settings file.
// Widgets are indexed by row, the button arrays and the settings keys by digit, and DigitOfRow
// converts the one into the other. CreateButtonsPage has to run first; InitButtonFields then loads
// the rows, and SaveButtonFields writes them to memory and file and has the toolbar rebuilt if
// something differs. The lists take their names from cbScriptName, so that box must exist before a
// list is filled.
const QString kScripts = QStringLiteral("Scripts");

// The digit of row i: 1 to 9, then 0.
int DigitOfRow(int row)
{
    // Row 0 gives 1, row 8 gives 9, and row 9 wraps to 10 % 10 = 0.
    return (row + 1) % 10;
}

// A button's list: opening it fetches the script names afresh and widens the
// drop-down to half again the box's width.
class TScriptButtonBox : public QComboBox {
public:
    TScriptButtonBox(QWidget* parent, std::function<void(QComboBox*)> refill)
        : QComboBox(parent), FRefill(std::move(refill))
    {
    }
    void showPopup() override
    {
        // The refill must come before the base call, which opens the list with the entries it
        // finds.
        FRefill(this);
        // Multiplying before dividing keeps the half in integer arithmetic: a width of 150 gives
        // 225.
        view()->setMinimumWidth(width() * 3 / 2);
        QComboBox::showPopup();
    }

private:
    std::function<void(QComboBox*)> FRefill;
};

} // namespace

void TFrmScripts::CreateButtonsPage()
{
    TabButtons = new QWidget(PC);
    PC->addTab(TabButtons, ScriptIcon(3), SorlaTr("&Buttons"));
    auto* grid = new QGridLayout(TabButtons);
    grid->addWidget(new QLabel(SorlaTr("Description"), TabButtons), 0, 2);
    for (int row = 0; row < 10; ++row) {
        auto* box = new TScriptButtonBox(TabButtons, [this](QComboBox* b) { FillButtonList(b); });
        box->setObjectName(QStringLiteral("cbBtn%1").arg(DigitOfRow(row)));
        auto* edit = new QLineEdit(TabButtons);
        edit->setObjectName(QStringLiteral("EditBtn%1").arg(DigitOfRow(row)));
        auto* label = new QLabel(SorlaTr("Button &%1").arg(DigitOfRow(row)), TabButtons);
        // The buddy makes the label's shortcut digit move the focus to the box.
        label->setBuddy(box);
        cbBtn[size_t(row)] = box;
        EditBtn[size_t(row)] = edit;
        // Choosing a script names the button after it.
        connect(box, &QComboBox::activated, edit, [box, edit] { edit->setText(box->currentText()); });
        grid->addWidget(label, row + 1, 0);
        grid->addWidget(box, row + 1, 1);
        grid->addWidget(edit, row + 1, 2);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    // Row 0 is the heading and rows 1 to 10 the buttons; the empty row 11 takes the spare height,
    // so the others stay together at the top.
    grid->setRowStretch(11, 1);
}

void TFrmScripts::FillButtonList(QComboBox* box)
{
    const QString current = box->currentText();
    // Clearing and refilling changes the current index several times; blocked signals keep
    // listeners from taking those steps for a choice.
    const QSignalBlocker quiet(box);
    box->clear();
    // The blank entry lets a button be left without a script.
    box->addItem(QString());
    for (int i = 0; i < cbScriptName->count(); ++i)
        box->addItem(cbScriptName->itemText(i));
    // The match is exact and case-sensitive, so a name differing only in case counts as missing
    // and is appended below.
    const int at = box->findText(current);
    if (at >= 0) {
        box->setCurrentIndex(at);
    } else {
        // A script that is gone stays shown as it was set.
        box->addItem(current);
        box->setCurrentIndex(box->count() - 1);
    }
}

void TFrmScripts::InitButtonFields()
{
    for (int row = 0; row < 10; ++row) {
        const size_t digit = size_t(DigitOfRow(row));
        const QString script = FHost.ScriptButtons ? FHost.ScriptButtons->ButtonScript[digit].trimmed() : QString();
        {
            const QSignalBlocker quiet(cbBtn[size_t(row)]);
            cbBtn[size_t(row)]->clear();
            // The first item added to an empty box becomes current, which is how the stored name
            // reaches FillButtonList: it reads the current text before it clears the list.
            cbBtn[size_t(row)]->addItem(script);
        }
        FillButtonList(cbBtn[size_t(row)]);
        // An empty script blanks the description too. The test also keeps a null ScriptButtons
        // from being read, since script is empty then.
        EditBtn[size_t(row)]->setText(script.isEmpty() ? QString() : FHost.ScriptButtons->ButtonDesc[digit].trimmed());
    }
}

void TFrmScripts::SaveButtonFields()
{
    if (!FHost.ScriptButtons)
        return;
    TIniFile32 ini(FHost.SettingsFile);
    bool changed = false;
    for (int row = 0; row < 10; ++row) {
        const int digit = DigitOfRow(row);
        const QString script = cbBtn[size_t(row)]->currentText();
        const QString description = EditBtn[size_t(row)]->text();
        // The comparison has to precede the assignments below, which overwrite the old values;
        // once true, the flag stays true for the remaining rows.
        changed = changed || FHost.ScriptButtons->ButtonScript[size_t(digit)] != script
                  || FHost.ScriptButtons->ButtonDesc[size_t(digit)] != description;
        FHost.ScriptButtons->ButtonScript[size_t(digit)] = script;
        FHost.ScriptButtons->ButtonDesc[size_t(digit)] = description;
        ini.WriteString(kScripts, QStringLiteral("Button%1Script").arg(digit), script);
        ini.WriteString(kScripts, QStringLiteral("Button%1Desc").arg(digit), description);
    }
    QString error;
    // Without a settings path no file is written, yet the new values still hold in memory.
    if (!FHost.SettingsFile.isEmpty() && !ini.UpdateFile(&error))
        UiPrompts().ShowMessage(SorlaTr("The script buttons could not be saved: %1").arg(error), TMessageKind::Error);
    // A failed write does not stop the rebuild, because the toolbar follows the values in memory.
    if (changed && FHost.RebuildScriptButtons)
        FHost.RebuildScriptButtons();
}
