// The small panel under the first calendar's caption that lists the
// calendars out of view; the one chosen starts the day view's window and
// becomes the active calendar. It closes when it loses the focus.
#pragma once
#include "calendar/model/CvdColors.h"

#include <QFrame>
#include <QListWidget>
#include <functional>

class QToolButton;
class TvdDayViewControlModel;
class TvdResource;

class TResourceListBox : public QListWidget {
public:
    using QListWidget::QListWidget;
    std::function<void()> OnAccept, OnCancel, OnFocusLost;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

class TvdResourcePicker : public QFrame {
public:
    TvdResourcePicker(QWidget* owner, TvdDayViewControlModel& resources);

    TResourceListBox* List() const { return FList; }
    QToolButton* OkButton() const { return FOk; }
    QToolButton* CancelButton() const { return FCancel; }
    // The calendar whose caption opened the picker.
    void SetResource(TvdResource* resource) { FResource = resource; }
    TvdResource* Resource() const { return FResource; }
    // The visible calendars out of view, their captions, the first selected.
    void Fill();
    // Hides; the selected calendar starts the window in view.
    void Accept();

    bool Flat() const { return FFlat; }
    void SetFlat(bool value);
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor value);
    void SetColor(TColor value);
    std::function<void()> OnClosePicker;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Close();
    TvdDayViewControlModel& FResources;
    TResourceListBox* FList;
    QToolButton* FOk;
    QToolButton* FCancel;
    TvdResource* FResource = nullptr;
    QList<TvdResource*> FListed;
    bool FFlat = false;
    bool FClosing = false;
    TColor FBorderColor = clNavy;
};
