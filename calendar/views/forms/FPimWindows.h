// The note and diary windows the PIM controller opens. The windows still open
// when the program ends are let go without saving again: the program's
// save-all has written them.
#pragma once
#include "calendar/views/IPimWindows.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class TFrmDiary;
class TFrmNote;
class TPimController;

class TPimWindows final : public IPimWindows {
public:
    explicit TPimWindows(TPimController& pim);
    ~TPimWindows() override;
    TPimWindows(const TPimWindows&) = delete;
    TPimWindows& operator=(const TPimWindows&) = delete;

    INoteWindow* OpenNoteWindow(TtwNote& note, QObject* parent) override;
    IDiaryWindow* OpenDiaryWindow(TtwDiary& entry) override;

    QList<TFrmNote*> NoteWindows() const;
    QList<TFrmDiary*> DiaryWindows() const;

private:
    TPimController& FPim;
    QList<QPointer<QWidget>> FWindows;
};
