// Notes and diaries in the running program: their windows for the calendar
// data's commands, the notes list in side-bar section 2, "New Note" routed,
// the roads they take to the composer, the print preview and the send
// thread, and the address books behind the Today page's birthdays.
#pragma once
#include "app/IBindingUnit.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class QWidget;
class TCalendarBindings;
class TContactsBindings;
class TSendMail;
class TFormUiServices;
class TFrmApp;
class TFrmDiaries;
class TFrmNotes;
class TMailUiBindings;
class TPimWindows;
class TmsMessage;

class TPimBindings final : public IBindingUnit {
public:
    // contacts: the books of the Today page's birthdays; none: no birthdays.
    TPimBindings(TFormUiServices& ui, const TMailUiBindings& mail, const TCalendarBindings& calendar,
                 TContactsBindings* contacts = nullptr);
    ~TPimBindings() override;

    void Bind(TFrmMain* main) override;
    TPimWindows* Windows() const { return FWindows.get(); }
    TFrmNotes* NotesPane() const;
    TFrmDiaries* DiariesPane() const;

private:
    QWidget* CreatePane(int section, TFrmApp& frame);
    void BindRoads(TFrmMain& main);
    // Invitations and replies go out at once on a send thread of their own.
    bool SendMessage(const TmsMessage& message, std::function<void(bool sent)> done);
    void StopSends();

    TFormUiServices& FUi;
    const TMailUiBindings& FMail;
    const TCalendarBindings& FCalendar;
    TContactsBindings* FContacts;
    QList<QPointer<TSendMail>> FSends;
    std::unique_ptr<TPimWindows> FWindows;
    std::function<QWidget*(int, TFrmApp&)> FOtherPanes;
    QPointer<QWidget> FNotesPane;
    QPointer<QWidget> FDiariesPane;
    bool FBound = false;
};
