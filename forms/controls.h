#pragma once
#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QToolButton>
#include <QWidget>

namespace nuvelo {

// An image control whose border style is part of its state: several of the
// window's images are toggles (instrument, loop, pedal, count-in, transport)
// whose border 1 means "on". Shows its picture stretched, or its placeholder
// text until it has one.
class ToggleImage final : public QLabel {
    Q_OBJECT
public:
    explicit ToggleImage(const QString& name, QWidget* parent = nullptr);

    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style);

signals:
    // Button, Shift and X, Y (twips within the image) as the old controls gave them.
    void mouseDown(int button, int shift, double x, double y);
    void mouseUp(int button, int shift, double x, double y);
    void mouseMove(int button, int shift, double x, double y);
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int borderStyle_ = 0;
    bool pressed_ = false;
};

// The tool pane's two-button slide toggle (MM3). It offers one of its two
// buttons at a time: slide-out while the pane is fully in view, slide-in while
// it is half out. The offered button is visible and enabled, the other hidden
// and disabled.
class SlideToggle final : public QWidget {
    Q_OBJECT
public:
    explicit SlideToggle(QWidget* parent = nullptr);

    bool OffersSlideOut() const;
    void OfferSlideOut();
    void OfferSlideIn();
    QToolButton* SlideInButton() const { return slideIn_; }
    QToolButton* SlideOutButton() const { return slideOut_; }

signals:
    void slideInClicked();
    void slideOutClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* slideIn_;
    QToolButton* slideOut_;
};

// Some controls keep a plain number in their colour property, which the
// program reads back as a number (the key-signature boxes of FMeter).
void SetForeColorNumber(QWidget* widget, int number);
int ForeColorNumber(const QWidget* widget);

// The picture the build drew for a control into `folder`, named after the
// control: "InsImage3.png" for "InsImage(3)". Null when there is none, or
// when what stands there is no regular file of a sane size.
QPixmap ControlPicture(const QString& folder, const QString& objectName);

}  // namespace nuvelo
