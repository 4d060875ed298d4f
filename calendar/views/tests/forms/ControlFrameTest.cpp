// The base control's frame settings: each change realigns the children and
// repaints once; a single border shifts the rendered picture by one pixel.
#include "calendar/views/forms/FvdCustomControl.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ControlFrame, EachChangeRealignsAndRepaintsOnce)
{
    TvdCustomControlModel model;
    int realigned = 0, repainted = 0;
    model.RealignView = [&] { ++realigned; };
    model.RepaintView = [&] { ++repainted; };
    struct Step {
        std::function<void()> set;
        int changes;
        const char* why;
    };
    const Step steps[] = {
        {[&] { model.SetBevelOuter(bvRaised); }, 1, "outer bevel raised"},
        {[&] { model.SetBevelOuter(bvRaised); }, 0, "same value again"},
        {[&] { model.SetBevelInner(bvLowered); }, 1, "inner bevel"},
        {[&] { model.SetBevelWidth(2); }, 1, "bevel width"},
        {[&] { model.SetBorderWidth(3); }, 1, "border width"},
        {[&] { model.SetBorderStyle(bsSingle); }, 1, "single border"},
    };
    for (const Step& step : steps) {
        const int before = realigned;
        step.set();
        EXPECT_EQ(realigned - before, step.changes) << step.why;
        EXPECT_EQ(repainted, realigned) << step.why;
    }
    EXPECT_EQ(model.BevelWidth(), 2);
    EXPECT_EQ(model.BorderStyle(), bsSingle);
}

// Paints its left column red.
class TLeftEdgeControl : public TvdCustomControl {
public:
    TLeftEdgeControl() : TvdCustomControl(std::make_unique<TvdCustomControlModel>()) { resize(40, 30); }

protected:
    void Paint(QPainter& painter) override { painter.fillRect(QRect(0, 0, 1, height()), Qt::red); }
};

TEST(ControlFrame, SingleBorderRendersOnePixelUpAndLeft)
{
    TLeftEdgeControl control;
    EXPECT_EQ(QColor(control.RenderToBitmap().pixel(0, 5)), QColor(Qt::red));
    control.ControlModel().SetBorderStyle(bsSingle);
    EXPECT_NE(QColor(control.RenderToBitmap().pixel(0, 5)), QColor(Qt::red));
}

} // namespace

// Child controls (a grid's header) point into their control's model: they
// must be gone before the model is.
TEST(ControlFrame, ChildrenGoBeforeTheModel)
{
    struct TWatchedModel : TvdCustomControlModel {
        bool* Gone;
        explicit TWatchedModel(bool* gone) : Gone(gone) {}
        ~TWatchedModel() override { *Gone = true; }
    };
    bool modelGone = false;
    bool goneBeforeChild = true;
    auto* control = new TvdCustomControl(std::make_unique<TWatchedModel>(&modelGone));
    auto* child = new QWidget(control);
    QObject::connect(child, &QObject::destroyed, [&] { goneBeforeChild = modelGone; });
    delete control;
    EXPECT_FALSE(goneBeforeChild);
}
