// The reminder pop-up: the due items in a grid, the current one with its
// icon and description, a sound when it shows, and open, dismiss, dismiss
// all and snooze. The rules are in calendar/views/CvdReminderWindow.
#pragma once
#include "calendar/model/ICalendarDialogs.h"
#include "calendar/views/CvdReminderWindow.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class TfrmReminder : public QWidget {
public:
    explicit TfrmReminder(const TvdReminderWindowSetup& setup);
    ~TfrmReminder() override;

    TvdReminderWindowModel& Model() { return FModel; }
    void SetCurrentEvent(TvdCustomEvent* item);
    void SetReminderEvents(const QList<TvdCustomEvent*>* list);
    void RefreshList();

    // How a sound file plays ("" for our own wave); tests record it.
    static std::function<void(const QString& file)>& PlaySound();

    QLabel* imgEvent;
    QLabel* lblSubject;
    QLabel* lblDescription;
    QTableWidget* grdEvents;
    QPushButton* btnDismissAll;
    QPushButton* btnCustom;
    QPushButton* btnOpenItem;
    QPushButton* btnDismiss;
    QLabel* lblSnooze;
    QComboBox* cboSnoozeLead;
    QPushButton* btnSnooze;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void ShowCurrentItem();
    // The current item's start, or a task's reminder moment, under the subject.
    void ShowDescription();
    void FillRow(int index);
    void SelectEvent();
    void SelectFirstItem();
    void SetOnTop(bool onTop);
    void btnOpenItemClick();
    void btnDismissClick();
    void btnDismissAllClick();
    void btnSnoozeClick();

    TvdReminderWindowModel FModel;
    TvdReminder* FReminder;
    std::function<void()> FCustomClick;
};

// The model's reminder window over a TfrmReminder; the window may close
// itself, after which the reminder hears of it and drops this.
std::unique_ptr<IvdReminderWindow> MakeReminderWindow(const TvdReminderWindowSetup& setup);
