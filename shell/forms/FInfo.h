// An HTML pop-up window such as the address report: a sizeable tool window
// that closes when it loses the focus or on Escape and frees itself.
#pragma once
#include <QWidget>
#include <functional>

class THtmlPopupView;
class TIniFile32;

class TFrmInfo : public QWidget {
    Q_OBJECT
public:
    // positions: "position.ini", for "InfoWindow"; may be null.
    explicit TFrmInfo(TIniFile32* positions = nullptr, QWidget* parent = nullptr);
    ~TFrmInfo() override;

    THtmlPopupView* HTML;

    // A clicked link, handed on before the window closes.
    std::function<void(const QString& link)> OnHotSpotClick;

    // The message font and the skin's message colours (0x00BBGGRR values).
    void LoadSkin(const QString& fontName, int fontSize, int textColour, int backColour, int linkColour);

protected:
    bool event(QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    TIniFile32* FPositions;
};
