/*
 * Implements the small settings classes. Their setters store a value and then bring dependents up
 * to date: captions recompute their widths, while the gradient and the file name call their
 * callbacks if these are set. TvdRectFitter works in a batch instead: bars are added first, then
 * Fit moves them apart.
 */
#include "calendar/model/CvdSmallClasses.h"

#include "calendar/model/CvdCommon.h"
#include "calendar/model/CvdTextUtils.h"

void TvdCaptions::SetStrings(const QStringList& strings)
{
    FStrings = strings;
    SizeWidths();
}

void TvdCaptions::Add(const QString& caption)
{
    FStrings.append(caption);
    SizeWidths();
}

void TvdCaptions::Delete(int index)
{
    if (index < 0 || index >= FStrings.size())
        return;
    FStrings.removeAt(index);
    SizeWidths();
}

void TvdCaptions::Clear()
{
    FStrings.clear();
    SizeWidths();
}

void TvdCaptions::SizeWidths()
{
    // Without a width or captions the old widths stay, so Widths can be longer than the list after
    // Clear. For 100 units and 3 captions the result is 34, 33, 33.
    if (FClientWidth != 0 && !FStrings.isEmpty())
        DistributeEvenly(FClientWidth, FWidths, Count());
}

void TvdCategory::Assign(const TvdCollectionItem& source)
{
    if (const auto* other = dynamic_cast<const TvdCategory*>(&source)) {
        Caption = other->Caption;
        Color = other->Color;
        return;
    }
    TvdCollectionItem::Assign(source);
}

QString TvdCategory::DisplayName() const
{
    return Caption.isEmpty() ? QStringLiteral("TvdCategory") : Caption;
}

QHash<QString, TvdCollectionItem::TPropertyReader> TvdCategory::PropertyReaders() const
{
    auto readers = TvdCollectionItem::PropertyReaders();
    readers.insert(QStringLiteral("Caption"), [](const TvdCollectionItem& i) {
        return static_cast<const TvdCategory&>(i).Caption;
    });
    readers.insert(QStringLiteral("Color"), [](const TvdCollectionItem& i) {
        return ColorToIdent(static_cast<const TvdCategory&>(i).Color);
    });
    return readers;
}

void TvdGradient::SetApply(bool value)
{
    // Notifies even when the value is unchanged, unlike the other setters.
    FApply = value;
    Changed();
}

void TvdGradient::SetStartColor(TColor value)
{
    if (value == FStartColor)
        return;
    FStartColor = value;
    Changed();
}

void TvdGradient::SetEndColor(TColor value)
{
    if (value == FEndColor)
        return;
    FEndColor = value;
    Changed();
}

void TvdGradient::SetGradientStyle(TvdGradientStyle value)
{
    if (value == FStyle)
        return;
    FStyle = value;
    Changed();
}

void TvdGradient::Changed()
{
    if (RepaintControl)
        RepaintControl();
    if (OnChange)
        OnChange(this);
}

bool IsHorizontalDirection(TvdGradientStyle style)
{
    return style == vgsHorz;
}

void TvdFileName::SetFilename(const QString& value)
{
    if (value == FFilename)
        return;
    FFilename = value;
    if (OnFileNameChanged)
        OnFileNameChanged(this);
}

void TvdRectFitter::Fit()
{
    int bottom = Bounds.y() + Bounds.height();
    bool moved = false;
    for (qsizetype i = 1; i < Rects.size(); ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            if (!RectsOverlap(Rects.at(j).Rect, Rects.at(i).Rect))
                continue;
            // Moves the bar by the other's height plus a gap of 2, then rescans, since the new
            // place may hit a bar already passed. Three bars at y 0 with height 10 end at 0, 12
            // and 24; the last goes to 12 first, meets the second there and moves on.
            Rects[i].Rect.translate(0, Rects.at(j).Rect.height() + 2);
            bottom = Rects.at(i).Rect.y() + Rects.at(i).Rect.height();
            moved = true;
            j = -1; // scan again from the first
        }
    }
    // QRect's bottom is inclusive: a last moved bar at y 24 with height 10 gives 34, stored as 33.
    if (moved)
        Bounds.setBottom(bottom - 1);
}
