/*
 * Keeps the toolbar's state and works out its layout, while a linked target does the real work.
 * Clicks go to the target, and view changes made elsewhere come back through SyncViewKind. The two
 * call each other, and the remembered kind in FKind is what stops them from going round in
 * circles.
 */
#include "calendar/views/CvdCWToolBar.h"

namespace {

// Indexed by TvdCWToolBtn, so the order must match that enum.
const TvdCWButtonInfo kButtons[kCWButtonCount] = {
    {"VDGOTOTODAY", "Today", "Got to today", 0},      {"VD1DAYVIEW", "Da&y", "1 Day View", 1},
    {"VD5DAYVIEW", "Wo&rk Week", "Work Week", 1},     {"VD7DAYVIEW", "&Week", "7 Day Week View", 1},
    {"VDMONTHVIEW", "&Month", "Month View", 1},       {"VDCUSTOMVIEW", "&Custom View", "Custom View", 1},
    {"VDPRINT", "&Print", "Print", 0},
};

TViewKind KindOfButton(TvdCWToolBtn button)
{
    switch (button) {
    case vtb5Days: return vk5Days;
    case vtb7Days: return vk7Days;
    case vtbMonth: return vkMonth;
    case vtbCustom: return vkCustom;
    default: return vk1Day;
    }
}

} // namespace

const TvdCWButtonInfo& CWButtonInfo(int index)
{
    return kButtons[std::clamp(index, 0, kCWButtonCount - 1)];
}

void TvdCWToolBarModel::SetHints(const QStringList& lines)
{
    QStringList defaults;
    for (const TvdCWButtonInfo& b : kButtons)
        defaults << QString::fromLatin1(b.Hint);
    // Lines equal to the defaults are stored as no custom hints.
    FCustomHints = lines == defaults ? QStringList() : lines;
}

QString TvdCWToolBarModel::Hint(int index) const
{
    const QString custom = index < kCWButtonCount ? FCustomHints.value(index) : QString();
    return custom.isEmpty() ? QString::fromLatin1(CWButtonInfo(index).Hint) : custom;
}

int TvdCWToolBarModel::VisibleCount() const
{
    int n = 0;
    for (int i = 0; i < kCWButtonCount; ++i)
        n += IsVisible(i);
    return n;
}

QSize TvdCWToolBarModel::ConstrainSize(QSize size, TvdAlign align) const
{
    // At least 1, so that hiding all buttons does not divide by zero.
    const int n = std::max(1, VisibleCount());
    int width = std::max(size.width(), kButtonWidth * n);
    const int height = std::max(size.height(), kButtonHeight);
    if (align == alNone)
        width = width / n * n;
    return {width, height};
}

// Spreads the leftover pixels evenly by an error counter. Seven buttons in an aligned 150-pixel
// strip are 21 wide with 3 left over, so the second, fourth and sixth get 22.
QList<QRect> TvdCWToolBarModel::ArrangeButtons(QSize& size, TvdAlign align) const
{
    size = ConstrainSize(size, align);
    const int n = std::max(1, VisibleCount());
    const int w = size.width() / n;
    if (align == alNone)
        size.setWidth(n * w);
    const int remainder = size.width() - n * w;
    int error = n / 2;
    int x = 0;
    QList<QRect> rects;
    for (int i = 0; i < kCWButtonCount; ++i) {
        if (!IsVisible(i)) {
            // Hidden buttons still get an entry, keeping list positions equal to button numbers.
            rects << QRect(size.width() + 1, 0, w, size.height());
            continue;
        }
        int width = w;
        if (remainder != 0) {
            error -= remainder;
            if (error < 0) {
                error += n;
                ++width;
            }
        }
        rects << QRect(x, 0, width, size.height());
        x += width;
    }
    return rects;
}

bool TvdCWToolBarModel::MarkButton(int index)
{
    if (index == FMark || index < 0 || index >= kCWButtonCount)
        return false;
    FMark = index;
    return true;
}

// direction must not be 0, or the loop would never leave a hidden mark.
bool TvdCWToolBarModel::MoveMark(int direction)
{
    for (int i = FMark + direction; i >= 0 && i < kCWButtonCount; i += direction)
        if (IsVisible(i))
            return MarkButton(i);
    return false;
}

int TvdCWToolBarModel::ButtonForViewKind(TViewKind kind)
{
    switch (kind) {
    case vk5Days: return vtb5Days;
    case vkCustom: return vtbCustom;
    case vk7Days: return vtb7Days;
    case vkMonth: return vtbMonth;
    default: return vtb1Day;
    }
}

void TvdCWToolBarModel::SetTarget(IvdCWToolBarTarget* target)
{
    FTarget = target;
    // Brings the toolbar in line with the new target at once.
    if (FTarget)
        SyncViewKind(FTarget->ViewKind());
}

void TvdCWToolBarModel::ButtonClick(TvdCWToolBtn button)
{
    if (!FTarget)
        return;
    if (BeforeAction)
        BeforeAction(button);
    switch (button) {
    case vtbToday: FTarget->GoToToday(); break;
    case vtbCustom:
        FKind = vkCustom;
        FTarget->ChangeViewKind(vkCustom);
        // The target may have settled on another kind, so its actual one is read back.
        SyncViewKind(FTarget->ViewKind());
        break;
    case vtbPrint: FTarget->Print(); break;
    default:
        if (FTarget->ViewKind() != KindOfButton(button)) {
            // Set before the call, so a target that reports back through SyncViewKind causes no
            // second click.
            FKind = KindOfButton(button);
            FTarget->ChangeViewKind(FKind);
        }
        break;
    }
    if (OnClick)
        OnClick(button);
}

void TvdCWToolBarModel::SyncViewKind(TViewKind kind)
{
    const int button = ButtonForViewKind(kind);
    if (kind != FKind) {
        FKind = kind;
        // FKind is already updated here, which ends the recursion. Without a target the click does
        // nothing, but OnPress below still runs.
        ButtonClick(static_cast<TvdCWToolBtn>(button));
    }
    if (OnPress)
        OnPress(button);
}
