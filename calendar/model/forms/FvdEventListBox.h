// A borderless list of the appointments of one day (one line per draw piece)
// or of all tasks, each line drawn by its item; a double-click adds one.
#pragma once
#include "foundation/CDateTime.h"

#include <QListWidget>

class QPainter;
class TvdAppointments;
class TvdCustomEvent;
class TvdTasks;

// A task's subject line with its pictures in front: read-only, and with
// icons its alarm and notes, then its type's picture.
void DrawTask(TvdTasks& tasks, QPainter& painter, const QRect& rect, bool showIcons, int index);

class TvdEventListBox : public QListWidget {
public:
    explicit TvdEventListBox(QWidget* parent = nullptr);
    ~TvdEventListBox() override;

    void SetAppointments(TvdAppointments* appointments);
    void SetTasks(TvdTasks* tasks);
    TDateTime EventListBoxDate() const { return FDate; }
    // Refills only for another day; the time part is dropped.
    void SetEventListBoxDate(TDateTime date);
    void Fill();
    // The item behind a line: a draw piece's appointment or a task.
    TvdCustomEvent* ItemOfLine(int row) const;
    // Drops the line of item (an appointment's first piece with one).
    static void RemoveItemLine(TvdEventListBox* box, TvdCustomEvent* item);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class TDelegate;
    TvdAppointments* FAppointments = nullptr;
    TvdTasks* FTasks = nullptr;
    TDateTime FDate = -1;
};
