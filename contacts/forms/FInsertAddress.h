// TFrmInsertAddress ("Insert Addresses"): every book as a tree; the selected
// contacts, groups and addresses go into the opener's address field. One at
// a time; it closes when it loses the focus.
#pragma once
#include "contacts/CAddressBooks.h"
#include "contacts/CInsertAddresses.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TIniFile32;

// The field or fields the pop-up fills: the composer's To, CC and BCC (the
// one with the focus in their window takes the text), or one memo.
struct TInsertTarget {
    QList<QPointer<QWidget>> Fields;
    bool Composer = true;
    // Run after an insert into a composer field, as after typing.
    std::function<void(QWidget* field)> OnLeave, OnEnter;

    // The composer's recipient fields (the missing ones left out): it resolves
    // a field when it loses the focus and prepares the lookup when it gets
    // it, so an insert sends both, as typing does.
    static TInsertTarget ComposerFields(const QList<QWidget*>& fields);
};

class TFrmInsertAddress final : public QWidget, public IAddressObserver {
    Q_OBJECT
public:
    // The open pop-up, or null.
    static TFrmInsertAddress* Instance();
    // Made on first use; placed under the button and shown.
    static TFrmInsertAddress* Open(TAddressBooks& books, int namingMode, TInsertTarget target, QWidget* button,
                                   TIniFile32* positions, bool* useWindowsSelection);
    // Into one memo, under the control (the memo itself without one), books in their own naming.
    static TFrmInsertAddress* OpenForMemo(TAddressBooks& books, QPlainTextEdit* memo, QWidget* control,
                                          bool* useWindowsSelection);

    ~TFrmInsertAddress() override;

    QTreeWidget* AddressTree = nullptr;
    QPushButton* BtnInsert = nullptr;
    QMenu* TreePopup = nullptr;

    void SetPosition(QWidget* control);
    void UpdateWindow();
    QString GetSelected() const;
    void Insert();
    void SetWindowsSelection(bool on);

    void OnAddressDeleted(TAddressItem* item) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TFrmInsertAddress(TAddressBooks& books, int namingMode, TIniFile32* positions, bool* useWindowsSelection);
    void AddBookNodes(QTreeWidgetItem* parent, const TAddressBook& list, const QString& caption);
    QWidget* TargetField() const;
    void TypeAhead(QChar letter);

    TAddressBooks& FBooks;
    int FMode;
    TIniFile32* FPositions;
    bool* FUseWindowsSelection;
    TInsertTarget FTarget;
};
