// The message list's column header: each section with a soft vertical
// gradient, a darker tone for the primary sort column, small triangles for
// the primary and secondary sort direction, images for the icon columns and
// captions cut with "...".
#pragma once
#include "foundation/FtwColors.h"

#include <QHeaderView>
#include <QPixmap>

class TSkin;

// The text shortened by its last characters and the suffix until it fits.
QString ShortenToFit(const QString& text, const QFontMetrics& metrics, int width, const QString& suffix);

class TListHeader : public QHeaderView {
public:
    explicit TListHeader(const TSkin& skin, QWidget* parent = nullptr);

    // The list sorts both keys one way; the secondary may be drawn its own way.
    void SetSortSections(int primary, int secondary, bool ascending, bool secondaryAscending);
    int PrimarySection() const { return FPrimary; }
    int SecondarySection() const { return FSecondary; }
    // The control's header colour H the tones are made of.
    TColor HeaderColour = 0xF0F0F0;
    // The captions' colour while the list's filter colours show; else the skin's.
    bool OwnTextColour = false;
    TColor TextColour = 0;

    // The caption shortened by its last characters and "..." until it fits.
    static QString FitCaption(const QString& caption, const QFontMetrics& metrics, int width);
    // The triangle's three corners for a section running to x1 from y0.
    static QPolygon Triangle(int x1, int y0, int size, bool ascending);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    const TSkin& FSkin;
    int FPrimary = -1;
    int FSecondary = -1;
    bool FAscending = true;
    bool FSecondaryAscending = true;
};

// The header images (0 attachment, 1 flag, 2 mark, 3 and 4 status) and the
// thirteen row bitmaps, drawn by the program itself, 18 by 18 pixels and
// 16 by 16 pixels.
namespace ListArtwork {
QPixmap HeaderImage(int index);
QPixmap RowBitmap(int index);
} // namespace ListArtwork
