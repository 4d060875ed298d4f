// The family's string grid: flat, with an etched edge, and raised separators
// in its header while HeaderLine3D is on.
#pragma once
#include <QTableWidget>

class TvdStringGrid : public QTableWidget {
public:
    explicit TvdStringGrid(QWidget* parent = nullptr);
    int IndexColumn = 0;
    bool Flat() const { return FFlat; }
    void SetFlat(bool value);
    bool HeaderLine3D() const { return FHeaderLine3D; }
    void SetHeaderLine3D(bool value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class THeader;
    bool FFlat = false;
    bool FHeaderLine3D = false;
};
