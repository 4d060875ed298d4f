// An owner-drawn combo box whose items carry a colour, a font colour and an
// image: the base of the family's brush, item and resource combo boxes.
#pragma once
#include "calendar/model/CvdColors.h"
#include "calendar/model/forms/FvdImageList.h"

#include <QComboBox>
#include <QPixmap>
#include <QPointer>
#include <memory>
#include <vector>


struct TListItemAttributes {
    TColor Color = clWindow;
    TColor FontColor = clWindowText;
    int ImageIndex = -1;
    QPixmap Bitmap;
};

class TvdCustomComboBox : public QComboBox {
public:
    explicit TvdCustomComboBox(QWidget* parent = nullptr);
    ~TvdCustomComboBox() override;

    bool Flat() const { return FFlat; }
    void SetFlat(bool value);
    bool FullColorBackground() const { return FFullColorBackground; }
    void SetFullColorBackground(bool value);
    bool OutlineBackground() const { return FOutlineBackground; }
    void SetOutlineBackground(bool value);
    QPointer<TvdImageList> ImageList;
    bool HasAttributes() const { return FHasAttributes; }

    // An empty text becomes one blank.
    void AddItem(const QString& text, TColor color, TColor fontColor, int imageIndex, const QPixmap& bitmap = QPixmap());
    void Clear();
    TListItemAttributes* GetItemAttributes(int index) const;

    // One item drawn into rect; inEdit for the closed box's own face.
    void DrawItem(QPainter& painter, const QRect& rect, int index, bool focused, bool inEdit) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class TItemDelegate;
    bool FFlat = false;
    bool FFullColorBackground = true;
    bool FOutlineBackground = false;
    bool FHasAttributes = false;
    std::vector<std::unique_ptr<TListItemAttributes>> FAttributes;
};
