/*
 * Arranges the list and preview panels of the mail area, docks windows into them and paints the
 * two-value progress bar. DockForm gathers the present sizes and occupancy into a TDockState, lets
 * DockFormLayout decide, and writes the answer back to the area before it embeds the window.
 * Dock5Size and Dock5Fills are the shared state: docking and the splitter change them, and
 * Relayout turns them into geometry. Whoever changes these fields directly must call Relayout
 * afterwards.
 */
#include "shell/forms/FAppDock.h"

#include "shell/CFrameLayout.h"
#include "shell/forms/FApp.h"
#include "shell/forms/FAppSplitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

TMailArea::TMailArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PnlMainMail"));
    PnlFilterButtons = new QWidget(this);
    PnlFilterButtons->setObjectName(QStringLiteral("PnlFilterButtons"));
    PnlFilterButtons->hide();
    for (QWidget** panel : {&PnlDock5, &PnlDock6}) {
        *panel = new QWidget(this);
        auto* layout = new QVBoxLayout(*panel);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    PnlDock5->setObjectName(QStringLiteral("PnlDock5"));
    PnlDock6->setObjectName(QStringLiteral("PnlDock6"));
    // With PnlDock6 and the splitter hidden and Dock5Fills true, the first panel has the whole
    // area until a second window is docked.
    PnlDock6->hide();
    Splitter3 = new TSnapSplitter(QStringLiteral("Splitter3"), false, 1, this);
    Splitter3->hide();
    Splitter3->ControlSize = [this] { return Dock5Size; };
    // A drag changes just the number, and Relayout moves the widgets. The upper limit leaves 5
    // pixels for the splitter: in a stacked area 300 high, a size of 400 becomes 295. The inner
    // max keeps the limit from going below zero, which std::clamp needs.
    Splitter3->SetControlSize = [this](int size) {
        const int room = (FStacked ? height() : width()) - 5;
        Dock5Size = std::clamp(size, 0, std::max(0, room));
        Relayout();
    };
}

void TMailArea::SetStacked(bool stacked)
{
    FStacked = stacked;
    // Stacked panels need a horizontal bar between them, panels side by side a vertical one.
    Splitter3->SetVertical(!stacked);
    Relayout();
}

void TMailArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void TMailArea::Relayout()
{
    QRect area = rect();
    // isVisibleTo asks whether the child would show along with this area, so the layout is also
    // right before the window itself is on screen.
    if (PnlFilterButtons->isVisibleTo(this)) {
        PnlFilterButtons->setGeometry(area.left(), area.top(), area.width(), 24);
        area.setTop(area.top() + 24);
    }
    const bool two = PnlDock6->isVisibleTo(this) && !Dock5Fills;
    // When PnlDock5 fills the area or PnlDock6 is hidden, no split is made and the splitter is not
    // moved.
    if (!two) {
        PnlDock5->setGeometry(area);
        if (PnlDock6->isVisibleTo(this))
            PnlDock6->setGeometry(area);
        return;
    }
    const int split = Splitter3->isVisibleTo(this) ? 5 : 0;
    if (FStacked) {
        // Dock5Size is limited for this pass but not overwritten, so the wanted size returns when
        // the window grows again. With 400 pixels of height, a splitter of 5 and a size of 200,
        // the panels get 200 and 195; a size of 600 gives 395 and 0.
        const int h = std::clamp(Dock5Size, 0, std::max(0, area.height() - split));
        PnlDock5->setGeometry(area.left(), area.top(), area.width(), h);
        Splitter3->setGeometry(area.left(), area.top() + h, area.width(), split);
        PnlDock6->setGeometry(area.left(), area.top() + h + split, area.width(), area.height() - h - split);
    } else {
        const int w = std::clamp(Dock5Size, 0, std::max(0, area.width() - split));
        PnlDock5->setGeometry(area.left(), area.top(), w, area.height());
        Splitter3->setGeometry(area.left() + w, area.top(), split, area.height());
        PnlDock6->setGeometry(area.left() + w + split, area.top(), area.width() - w - split, area.height());
    }
}

bool PanelHoldsControl(const QWidget* panel)
{
    if (!panel)
        return false;
    // The panel's layout is a child object too, so an empty panel can still have children. Only
    // widgets count, hidden ones included.
    for (QObject* child : panel->children())
        if (child->isWidgetType())
            return true;
    return false;
}

namespace {

// The caption bar a dock panel names in its tag, shown and hidden with it.
QWidget* TagControl(QWidget* panel)
{
    // A panel without the property gives an invalid variant, which converts to null.
    return panel ? panel->property("tag").value<QWidget*>() : nullptr;
}

} // namespace

void EmbedFormInPanel(QWidget* form, QWidget* panel)
{
    if (!form || !panel)
        return;
    // The panel becomes the owner, and the Qt::Widget flag removes the window frame. setParent
    // also hides the form, so the show at the end is needed.
    form->setParent(panel, Qt::Widget);
    if (!panel->layout()) {
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    panel->layout()->addWidget(form);
    form->show();
}

void UpdateDockSplitter(TFrmApp& app)
{
    TMailArea* area = app.PnlMainMail;
    // With one panel empty the splitter is left as it was; this function never hides it.
    if (!PanelHoldsControl(area->PnlDock5) || !PanelHoldsControl(area->PnlDock6))
        return;
    area->Splitter3->show();
    area->Relayout();
}

void DockForm(TFrmApp& app, QWidget* form, QWidget* panel, QWidget* altPanel)
{
    TMailArea* area = app.PnlMainMail;
    TDockState state;
    state.MailArea = area->size();
    state.Stacked = area->Stacked();
    state.SplitterSize = 5;
    // Occupancy is read before the form is embedded, otherwise the form would count as already
    // docked.
    state.Dock5Full = PanelHoldsControl(area->PnlDock5);
    state.Dock6Full = PanelHoldsControl(area->PnlDock6);
    state.Dock6Visible = area->PnlDock6->isVisibleTo(area);
    state.Dock5Size = area->Dock5Size;
    state.Dock6Size = area->Dock6Size;
    // PnlDock5 is preferred when it is named first, or when the first panel is neither dock panel
    // and the alternative is PnlDock6.
    const bool prefer5 = panel == area->PnlDock5 || (panel != area->PnlDock6 && altPanel == area->PnlDock6);
    const QSize client = form->size();
    const TDockResult r = DockFormLayout(state, prefer5, client.width(), client.height());
    // When neither panel can take the form, nothing has been changed yet.
    if (!r.Docked)
        return;
    QWidget* target = r.Target == 5 ? area->PnlDock5 : area->PnlDock6;
    if (state.Stacked)
        form->resize(form->width(), r.ClientSize);
    // Docking into PnlDock6 clears the flag, because Relayout shares the area between two panels
    // only without it.
    area->Dock5Fills = r.Target == 5 ? r.Dock5Fills : false;
    area->Dock5Size = r.Dock5Size;
    area->Dock6Size = r.Dock6Size;
    EmbedFormInPanel(form, target);
    target->show();
    if (QWidget* tag = TagControl(target))
        tag->show();
    UpdateDockSplitter(app);
    // UpdateDockSplitter returns early while one panel is empty, so the new sizes still have to be
    // applied here.
    area->Relayout();
}

TProgressBar1::TProgressBar1(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ProgressBar1"));
    setMinimumWidth(120);
}

// A value of -1 keeps the current one and repaints for the caption: at 40, SetProgress(true, -1)
// shows "40%". Values out of range are stored as given and limited for display, so 130 reads
// "100%".
void TProgressBar1::SetProgress(bool showPercent, int value)
{
    const int old = FValue;
    if (value != -1)
        FValue = value;
    const int shown = std::clamp(FValue, 0, 100);
    FCaption = showPercent ? QString::number(shown) + QLatin1Char('%') : QString();
    if (FValue != old || value == -1)
        update();
}

void TProgressBar1::SetSecondary(int value)
{
    if (value == -1)
        return;
    FSecondary = value;
    update();
}

void TProgressBar1::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // drawRect with a one-pixel pen reaches one pixel past the width and height, so the rectangle
    // is made smaller to keep the border inside the widget.
    const QRect r = rect().adjusted(0, 1, -1, -2);
    p.fillRect(r, palette().color(QPalette::Base));
    const auto part = [&](int value) { return r.width() * std::clamp(value, 0, 100) / 100; };
    // The secondary bar is painted first and the main bar over it, so it shows only where it is
    // ahead. At a width of 159, a value of 50 gives 79 pixels.
    p.fillRect(QRect(r.left(), r.top(), part(FSecondary), r.height()), QColor(170, 200, 240));
    p.fillRect(QRect(r.left(), r.top(), part(FValue), r.height()), QColor(40, 90, 170));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(r);
    if (!FCaption.isEmpty()) {
        p.setPen(palette().color(QPalette::Text));
        p.drawText(r, Qt::AlignCenter, FCaption);
    }
}

void TProgressBar1::mouseReleaseEvent(QMouseEvent* event)
{
    // Other buttons do nothing here, which leaves the right click to the pop-up menu.
    if (event->button() == Qt::LeftButton && OnClick)
        OnClick();
}
