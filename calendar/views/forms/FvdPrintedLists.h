// A printed day and a printed task list, painted for paper: hour rows with
// the day's appointments in them, and a table of tasks, in black on white.
#pragma once
#include "calendar/views/CvdPrintedLists.h"

#include <QImage>

class QPainter;
class QRect;

void PaintPrintedDay(QPainter& painter, const QRect& area, const QList<TPrintedAppointment>& rows);
void PaintPrintedTasks(QPainter& painter, const QRect& area, const QList<TPrintedTask>& rows);
QImage PrintedDayImage(const QSize& size, const QList<TPrintedAppointment>& rows);
QImage PrintedTasksImage(const QSize& size, const QList<TPrintedTask>& rows);
