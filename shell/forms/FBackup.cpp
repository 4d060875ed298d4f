/*
 * Lets the user name a target directory and tick the kinds of data to back up; no copying happens
 * here. The constructor creates the boxes from a table, all ticked at first, and OK or Cancel only
 * ends the dialog with its result. The caller reads the ticks as text or as flags and can preset
 * them from such a text. Both ways go through one ordered list of the boxes, so a position means
 * the same box in each.
 */
#include "shell/forms/FBackup.h"

#include "foundation/FtwCommon.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const int kBoxCount = 11;
}

TFrmBackup::TFrmBackup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmBackup"));
    setWindowTitle(QStringLiteral("Backup to..."));
    auto* label = new QLabel(QStringLiteral("Backup to directory:"), this);
    EditDir = new QLineEdit(this);
    EditDir->setObjectName(QStringLiteral("EditDir"));
    gb = new QGroupBox(QStringLiteral(" Backup the following: "), this);
    gb->setObjectName(QStringLiteral("gb"));
    // Each row holds the address of a member pointer, so the loop below can create the box and
    // store it there.
    const struct { QCheckBox** box; const char* name; const char* caption; } boxes[kBoxCount] = {
        {&cbOptions, "cbOptions", "Program preferences and settings"},
        {&cbAccounts, "cbAccounts", "E-mail account setups"},
        {&cbFilters, "cbFilters", "Message filters"},
        {&cbMail, "cbMail", "Data (folders, calendar, notes, diaries)"},
        {&cbAddress, "cbAddress", "Address books"},
        {&cbScripts, "cbScripts", "Scripts"},
        {&cbSigs, "cbSigs", "Signatures"},
        {&cbTemplates, "cbTemplates", "Templates"},
        {&cbAttach, "cbAttach", "Saved attachments"},
        {&cbIcons, "cbIcons", "Icons"},
        {&cbSkins, "cbSkins", "Skins"},
    };
    auto* grid = new QGridLayout(gb);
    for (int i = 0; i < kBoxCount; ++i) {
        *boxes[i].box = new QCheckBox(QString::fromLatin1(boxes[i].caption), gb);
        (*boxes[i].box)->setObjectName(QString::fromLatin1(boxes[i].name));
        (*boxes[i].box)->setChecked(true);
        // Fills downwards, six to a column: box 5 goes to row 5 of column 0, box 6 to row 0 of
        // column 1.
        grid->addWidget(*boxes[i].box, i % 6, i / 6);
    }
    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(EditDir);
    layout->addWidget(gb);
    layout->addLayout(buttons);
    // Comes last because the size hint depends on the layout already holding its widgets.
    setFixedSize(sizeHint());
}

QString TFrmBackup::GetCheckedString() const
{
    QString text;
    for (const QCheckBox* box : Boxes())
        text += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

void TFrmBackup::SetChecked(const QString& text)
{
    // Padding gives each box a character to read: "01" becomes "01111111111". A longer text is not
    // cut, but the loop reads only its first eleven places.
    const QString padded = text.leftJustified(kBoxCount, QLatin1Char('1'));
    const std::array<QCheckBox*, 11> boxes = Boxes();
    for (int i = 0; i < kBoxCount; ++i)
        boxes[i]->setChecked(IsTrueText(padded.mid(i, 1)));
}

std::array<bool, 11> TFrmBackup::Checked() const
{
    std::array<bool, 11> checked{};
    const std::array<QCheckBox*, 11> boxes = Boxes();
    for (int i = 0; i < kBoxCount; ++i)
        checked[i] = boxes[i]->isChecked();
    return checked;
}

// This order is the format of GetCheckedString and SetChecked: moving a box here makes texts
// written earlier tick other boxes.
std::array<QCheckBox*, 11> TFrmBackup::Boxes() const
{
    return {cbOptions, cbAccounts, cbFilters, cbMail, cbAddress, cbScripts, cbSigs, cbTemplates, cbAttach, cbIcons,
            cbSkins};
}
