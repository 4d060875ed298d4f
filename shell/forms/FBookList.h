// The "Contacts" page of the options dialog: "Currently installed address
// books:" with "&Add", "&Move", "Delete", "De-list" and "Clear History".
#pragma once
#include "shell/CBookList.h"

#include <QWidget>
#include <functional>

class ITextLists;
class IUiPrompts;
class QListWidget;
class QPushButton;

struct TBookPageHost {
    IUiPrompts* Prompts = nullptr;
    ITextLists* TextLists = nullptr; // "Clear History"; none leaves it disabled
    bool* FileDialogOpen = nullptr;
    std::function<void()> ResetPath;
};

class TBookListPage : public QWidget {
    Q_OBJECT
public:
    TBookListPage(TBookList list, TBookPageHost host, QWidget* parent = nullptr);

    QListWidget* lbBooks;
    QPushButton* BtnNewAddress;
    QPushButton* BtnMoveAddress;
    QPushButton* BtnDeleteAddress;
    QPushButton* BtnDelist;
    QPushButton* BtnClearHistory;

    const TBookList& List() const { return FList; }
    void UpdateContactsButtons();

private:
    // The program's save dialog over the address books; empty when cancelled.
    QString ChooseBookFile(const QString& title, const QString& folder, const QString& preselected);
    void BtnNewAddressClick();
    void BtnMoveAddressClick();
    void RemoveBook(bool deleteFile);
    void BtnClearHistoryClick();
    void ShowEntries(int current);

    TBookList FList;
    TBookPageHost FHost;
};
