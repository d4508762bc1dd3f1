#pragma once
#include <QWidget>

class QLabel;

// The border-less start-up window: the picture "splash.jpg" of the home folder (when there is
// one) above a one-line status text.
class TSplashFrm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashFrm(QWidget *parent = nullptr);

    // Sets the status text, or appends a progress dot when Text is empty; the label is
    // repainted at once, since no event loop runs while the program connects and loads.
    void ShowHint(const QString &text);
    QString Hint() const;

private:
    QLabel *m_image;
    QLabel *m_hint;
};
