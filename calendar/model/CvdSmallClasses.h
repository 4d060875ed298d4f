// Small settings classes of the calendar family: header captions with their
// widths, categories, a gradient and a file-name setting.
#pragma once
#include "calendar/model/CvdCollection.h"
#include "calendar/model/CvdColors.h"
#include "calendar/model/CvdTypes.h"

#include <QRect>
#include <QStringList>
#include <functional>

// Captions with one width each; every change of the list recomputes them.
class TvdCaptions {
public:
    const QStringList& Strings() const { return FStrings; }
    void SetStrings(const QStringList& strings);
    void Add(const QString& caption);
    void Delete(int index);
    void Clear();
    int Count() const { return int(FStrings.size()); }
    int ClientWidth() const { return FClientWidth; }
    void SetClientWidth(int value) { FClientWidth = value; }
    const TvdIntArray& Widths() const { return FWidths; }
    // With a client width and captions: the width split evenly, the
    // remainder one unit each to the first captions.
    void SizeWidths();

private:
    QStringList FStrings;
    int FClientWidth = 0;
    TvdIntArray FWidths;
};

class TvdCategory : public TvdCollectionItem {
public:
    using TvdCollectionItem::TvdCollectionItem;
    QString Caption;
    TColor Color = clBlack;
    void Assign(const TvdCollectionItem& source) override;
    QString DisplayName() const;
    QHash<QString, TPropertyReader> PropertyReaders() const override;
};

class TvdCategories : public TvdCollection {
public:
    TvdCategories() : TvdCollection(ItemClass<TvdCategory>()) {}
    TvdCategory* Items(int index) const { return static_cast<TvdCategory*>(GetItem(index)); }
    TvdCategory* AddCategory() { return static_cast<TvdCategory*>(Add()); }
};

class TvdCategoryList {
public:
    TvdCategories& Categories() { return FCategories; }

private:
    TvdCategories FCategories;
};

enum TvdGradientStyle { vgsVert = 0, vgsHorz = 1 };

class TvdGradient {
public:
    bool Apply() const { return FApply; }
    void SetApply(bool value);
    TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor value);
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor value);
    TvdGradientStyle GradientStyle() const { return FStyle; }
    void SetGradientStyle(TvdGradientStyle value);

    // Repaints the bound control, then OnChange.
    std::function<void()> RepaintControl;
    std::function<void(TvdGradient* sender)> OnChange;

private:
    void Changed();
    bool FApply = false;
    TColor FStartColor = cl3DLight;
    TColor FEndColor = cl3DDkShadow;
    TvdGradientStyle FStyle = vgsHorz;
};

bool IsHorizontalDirection(TvdGradientStyle style);

class TvdFileName {
public:
    const QString& Filename() const { return FFilename; }
    void SetFilename(const QString& value);
    QString Filter = QStringLiteral("All Files|*.*");
    QString InitialDir;
    QString DialogTitle = QStringLiteral("Open file");
    std::function<void(TvdFileName* sender)> OnFileNameChanged;

private:
    QString FFilename;
};

// The year planner's bars: each later bar moves below the earlier ones it overlaps.
class TvdRectFitter {
public:
    struct TEntry {
        QRect Rect;
        void* Data = nullptr;
    };
    QRect Bounds;
    QList<TEntry> Rects;

    void Clear() { Rects.clear(); }
    void AddRect(const QRect& rect, void* data) { Rects.append({rect, data}); }
    void Fit();
};
