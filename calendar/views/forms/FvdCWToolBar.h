// The calendar toolbar: seven speed buttons (today, the four view kinds, a
// custom range, print) sized to fill the strip, with a keyboard focus mark
// of its own, driving a linked day view. The rules are in
// calendar/views/CvdCWToolBar.
#pragma once
#include "calendar/views/CvdCWToolBar.h"

#include <QToolButton>
#include <memory>

class TvdCWToolBar;
class TvdCalendarManager;
class TvdDayViewControl;

class TvdCWToolButton : public QToolButton {
public:
    TvdCWToolButton(TvdCWToolBar& bar, int index);
    int Index() const { return FIndex; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TvdCWToolBar& FBar;
    int FIndex;
};

class TvdCWToolBar : public QWidget {
public:
    explicit TvdCWToolBar(QWidget* parent = nullptr);
    ~TvdCWToolBar() override;

    TvdCWToolBarModel& Model() { return FModel; }
    TvdCWToolButton* Button(int index) const { return FButtons[index]; }

    void SetCalendarManager(TvdCalendarManager* manager);
    void SetDayViewControl(TvdDayViewControl* control);
    TvdDayViewControl* DayViewControl() const { return FControl; }
    void SetVisibleButtons(TvdCWButtonSet set);
    void SetShowCaption(bool value);
    bool ShowCaption() const { return FShowCaption; }
    void SetFlat(bool value);
    void SetHints(const QStringList& lines);
    TvdAlign Align = alNone;
    // The linked grid's print dialog; none prints nothing.
    std::function<void()> OnPrint;
    // The day view changed its kind: its button goes down.
    void PressButton(int index);

    void ButtonPressed(int index);
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class TTarget;
    void Arrange();
    void LoadHints();
    void EnableButtons();

    TvdCWToolBarModel FModel;
    TvdCWToolButton* FButtons[kCWButtonCount];
    std::unique_ptr<TTarget> FTarget;
    TvdDayViewControl* FControl = nullptr;
    bool FShowCaption = false;
    bool FArranging = false;
};

// Our own glyphs under the toolbar's resource names ("VDGOTOTODAY" … "VDPRINT").
QPixmap CWToolBarGlyph(const QString& name);
