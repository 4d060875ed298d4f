/*
 * Shows the installed address books and lets the user add, move, delete or de-list one, or clear
 * the history of used contacts. The page works on its own TBookList: a click handler asks for a
 * file or a confirmation, changes the list and then rebuilds the list widget from it. Row numbers
 * of the widget therefore serve directly as indexes into the list. The host supplies the optional
 * prompts, text lists, dialog flag and path reset, and each is checked before use or by disabling
 * its button.
 */
#include "shell/forms/FBookList.h"

#include "shell/IPimServices.h"
#include "shell/forms/FFileDialogs.h"

#include "foundation/CTranslate.h"
#include "foundation/IUiPrompts.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

TBookListPage::TBookListPage(TBookList list, TBookPageHost host, QWidget* parent)
    : QWidget(parent), FList(std::move(list)), FHost(std::move(host))
{
    setObjectName(QStringLiteral("BookListPage"));
    lbBooks = new QListWidget(this);
    lbBooks->setObjectName(QStringLiteral("lbBooks"));
    BtnNewAddress = new QPushButton(SorlaTr("&Add"), this);
    BtnMoveAddress = new QPushButton(SorlaTr("&Move"), this);
    BtnDeleteAddress = new QPushButton(SorlaTr("Delete"), this);
    BtnDelist = new QPushButton(SorlaTr("De-list"), this);
    BtnClearHistory = new QPushButton(SorlaTr("Clear History"), this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {BtnNewAddress, BtnMoveAddress, BtnDeleteAddress, BtnDelist})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BtnClearHistory);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(SorlaTr("Currently installed address books:"), this), 0, 0);
    layout->addWidget(lbBooks, 1, 0);
    layout->addLayout(buttons, 1, 1);
    connect(BtnNewAddress, &QPushButton::clicked, this, &TBookListPage::BtnNewAddressClick);
    connect(BtnMoveAddress, &QPushButton::clicked, this, &TBookListPage::BtnMoveAddressClick);
    connect(BtnDeleteAddress, &QPushButton::clicked, this, [this] { RemoveBook(true); });
    connect(BtnDelist, &QPushButton::clicked, this, [this] { RemoveBook(false); });
    connect(BtnClearHistory, &QPushButton::clicked, this, &TBookListPage::BtnClearHistoryClick);
    // BtnClearHistoryClick uses TextLists without a check, so this disabled button is what keeps a
    // null pointer from being reached.
    BtnClearHistory->setEnabled(FHost.TextLists != nullptr);
    ShowEntries(0);
}

// Rebuilds the widget and selects the wished row, held to the last one: asking for row 2 when two
// books are left selects row 1. An empty list gives -1, which is no current row.
void TBookListPage::ShowEntries(int current)
{
    lbBooks->clear();
    lbBooks->addItems(FList.Entries());
    lbBooks->setCurrentRow(qMin(current, lbBooks->count() - 1));
    UpdateContactsButtons();
}

void TBookListPage::UpdateContactsButtons()
{
    BtnDeleteAddress->setEnabled(FList.CanRemove());
    BtnDelist->setEnabled(FList.CanRemove());
}

// A save dialog accepts both an existing file and a new name, and with the overwrite question off
// an existing book can be picked without a warning. The host's flag is true for as long as the
// modal dialog runs.
QString TBookListPage::ChooseBookFile(const QString& title, const QString& folder, const QString& preselected)
{
    if (FHost.FileDialogOpen)
        *FHost.FileDialogOpen = true;
    QFileDialog dialog(this, title, folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(ConvertDialogFilter(SorlaTr("Address books (*.ini)|*.INI|All Files|*.*")));
    dialog.setDefaultSuffix(QStringLiteral("ini"));
    if (!preselected.isEmpty())
        dialog.selectFile(preselected);
    const QString chosen = dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    if (FHost.FileDialogOpen)
        *FHost.FileDialogOpen = false;
    // Runs after a cancelled dialog as well, because browsing alone may have changed what the host
    // resets.
    if (FHost.ResetPath)
        FHost.ResetPath();
    return chosen;
}

void TBookListPage::BtnNewAddressClick()
{
    const QString file = ChooseBookFile(SorlaTr("Select existing address book or create a new one..."),
                                        FList.FolderOf(-1), QString());
    if (file.isEmpty())
        return;
    FList.Add(file);
    // Selects the last entry of the refreshed list.
    ShowEntries(FList.Entries().size() - 1);
}

void TBookListPage::BtnMoveAddressClick()
{
    const int row = lbBooks->currentRow();
    if (row < 0)
        return;
    const QString file = ChooseBookFile(SorlaTr("Where do you want to move the folder?"), FList.FolderOf(row),
                                        QFileInfo(FList.FileOf(row)).fileName());
    if (file.isEmpty())
        return;
    QString error;
    // On failure the widget is left as it was, with the same row selected, and the text filled in
    // by Move is shown.
    if (!FList.Move(row, file, &error)) {
        IUiPrompts& prompts = FHost.Prompts ? *FHost.Prompts : UiPrompts();
        prompts.ShowMessage(error, TMessageKind::Error);
        return;
    }
    ShowEntries(row);
}

// Serves both "Delete" (deleteFile true) and "De-list" (false). Only deleting the file asks first,
// with No as the default answer; de-listing goes ahead at once.
void TBookListPage::RemoveBook(bool deleteFile)
{
    const int row = lbBooks->currentRow();
    if (row < 0)
        return;
    IUiPrompts& prompts = FHost.Prompts ? *FHost.Prompts : UiPrompts();
    if (deleteFile && prompts.Ask(SorlaTr("This operation cannot be undone!\r\nAre you sure you want to completely "
                                          "delete this address book?"),
                                  TMessageKind::Warning, pbYes | pbNo, pbNo) != pbYes)
        return;
    FList.Remove(row, deleteFile);
    // The same row number now belongs to the book that followed the removed one, or to the new
    // last book when the removed one was at the end.
    ShowEntries(row);
    if (FHost.ResetPath)
        FHost.ResetPath();
}

void TBookListPage::BtnClearHistoryClick()
{
    IUiPrompts& prompts = FHost.Prompts ? *FHost.Prompts : UiPrompts();
    if (prompts.Ask(SorlaTr("Clear history of used email contacts?"), TMessageKind::Confirmation,
                    pbYes | pbNo | pbCancel, pbNo) == pbYes)
        FHost.TextLists->ClearEmailHistory();
}
