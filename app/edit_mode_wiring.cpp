#include "app/edit_mode_wiring.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSizeF>

#include <algorithm>

#include "app/application.h"
#include "forms/controls.h"
#include "forms/form1.h"
#include "forms/reference_picture.h"
#include "forms/score_picture_widget.h"
#include "forms/title_box.h"
#include "forms/twips_geometry.h"
#include "picture/label_layer.h"
#include "picture/picture_text.h"
#include "platform/twips.h"
#include "render/prepare_view.h"

namespace nuvelo {

namespace {

constexpr int EscAscii = 27;

// The title box's own events. Every key typed in the box stays there: one the
// box does not use must not go on to the score picture, whose key handler
// would act on the score meanwhile.
class TitleBoxEvents final : public QObject {
public:
    TitleBoxEvents(EditModeContext& ctx, QObject* parent) : QObject(parent), ctx_(ctx) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(event);
                if (key->key() == Qt::Key_Escape) {
                    DescriptText_KeyPress(ctx_, EscAscii);
                } else {
                    watched->event(event);
                }
                event->accept();
                return true;
            }
            case QEvent::MouseButtonRelease: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                auto* box = static_cast<QWidget*>(watched);
                if (mouse->button() == Qt::LeftButton && box->rect().contains(mouse->position().toPoint())) {
                    DescriptText_Click(ctx_);
                }
                return false;
            }
            case QEvent::MouseButtonDblClick:
                DescriptText_DblClick(ctx_);
                return false;
            case QEvent::MouseMove:
                DescriptText_MouseMove(ctx_);
                return false;
            default:
                return false;
        }
    }

private:
    EditModeContext& ctx_;
};

class HelpBoxEvents final : public QObject {
public:
    HelpBoxEvents(EditModeContext& ctx, QObject* parent) : QObject(parent), ctx_(ctx) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) {
            HpLb_MouseMove(ctx_);
        }
        return false;
    }

private:
    EditModeContext& ctx_;
};

}  // namespace

Form1EditModeWindow::Form1EditModeWindow(Form1& form, ReferencePicture& reference)
    : form_(form), reference_(reference) {}

void Form1EditModeWindow::ShowReferencePictureFor(int editorMode) { reference_.EditModeChanged(editorMode); }

void Form1EditModeWindow::SetEditorFrameLeft(double left) { SetTwipsLeft(form_.EditorFrame, left); }

void Form1EditModeWindow::SetEditorFrameVisible(bool visible) { form_.EditorFrame->setVisible(visible); }

TitleBoxGeometry Form1EditModeWindow::TitleLabel() const {
    const TwipsRect r = TwipsGeometry(form_.DescriptLabel);
    return {r.left, r.top, r.width, r.height};
}

QString Form1EditModeWindow::TitleCaption() const { return form_.DescriptLabel->text(); }

void Form1EditModeWindow::SetTitleCaption(const QString& caption) {
    // The label sizes itself to its caption (a caption with nothing to see to
    // the stand-in's size) and stands centred over the picture at its top, as
    // the redraw sizes and places it; the box that Esc leaves over it is then
    // the redraw's strip too.
    QLabel* label = form_.DescriptLabel;
    label->setText(caption);
    const QFont font = label->font();
    const QSizeF size =
        TitleLabelExtent(form_.Labels().Metrics(), caption, PictureFont{font.family(), font.pointSizeF()});
    SetTwipsGeometry(label, CentredTitleLeft(TwipsWidth(form_.Pic), size.width()), TwipsTop(label), size.width(),
                     size.height());
}

void Form1EditModeWindow::SetTitleLabelVisible(bool visible) { form_.DescriptLabel->setVisible(visible); }

QString Form1EditModeWindow::TitleBoxText() const { return form_.DescriptText->text(); }

void Form1EditModeWindow::SetTitleBoxText(const QString& text) { form_.DescriptText->setText(text); }

void Form1EditModeWindow::SetTitleBoxGeometry(const TitleBoxGeometry& box) { PlaceTitleBox(box); }

void Form1EditModeWindow::SetTitleBoxHeight(double height) {
    const TwipsRect now = TwipsGeometry(form_.DescriptText);
    PlaceTitleBox({now.left, now.top, now.width, height});
}

void Form1EditModeWindow::PlaceTitleBox(TitleBoxGeometry box) {
    TitleBox* titleBox = form_.DescriptText;
    const double dpi = WidgetDpi(titleBox);
    // The strip is thinner than the label and shows no text.
    const bool open = box.Height >= TwipsHeight(form_.DescriptLabel);
    if (open) {
        // A tenth more than the label is not always room enough: not for the
        // marks above and below the letters, nor for a caret beside a short
        // title, in a small size above all.
        const QSize least = titleBox->LeastSizeFor(TitleLines(form_.DescriptLabel->text()));
        box.Width = std::max(box.Width, PixelsToTwips(least.width(), dpi));
        box.Height = std::max(box.Height, PixelsToTwips(least.height(), dpi));
    }
    // Inside the part of the picture that shows, wherever the strip was
    // left: a title wider than that scrolls in the box.
    const Form1& f = form_;
    box = TitleBoxInside(box,
                         ShownAcrossPicture(TwipsLeft(f.Pic), TwipsWidth(f.Pic), TwipsWidth(&f), TwipsLeft(f.ComPic)));
    SetTwipsGeometry(titleBox, box.Left, box.Top, box.Width, box.Height);
    // The horizontal bar that a line wider than the box brings takes its
    // height below the lines, not from them.
    const int bar = open ? titleBox->HorizontalBarHeightAt(titleBox->width()) : 0;
    if (bar > 0) {
        SetTwipsHeight(titleBox, box.Height + PixelsToTwips(bar, dpi));
    }
}

void Form1EditModeWindow::SetTitleBoxVisible(bool visible) { form_.DescriptText->setVisible(visible); }

void Form1EditModeWindow::SetTitleBoxBorder(bool border) { form_.DescriptText->setFrame(border); }

bool Form1EditModeWindow::HelpBoxVisible() const { return form_.HpLb->isVisible(); }

void Form1EditModeWindow::SetHelpBoxVisible(bool visible) { form_.HpLb->setVisible(visible); }

void Form1EditModeWindow::SetHelpText(const QString& text) { form_.HpLb->setPlainText(text); }

void Form1EditModeWindow::CentreHelpBox() {
    const Form1& f = form_;
    SetTwipsLeft(f.HpLb, TwipsLeft(f.Pic) + TwipsWidth(f.Pic) / 2 - TwipsWidth(f.HpLb) / 2);
}

void Form1EditModeWindow::ResetPalettePointers() {
    for (std::size_t i = 0; i < form_.MIR.size(); ++i) {
        form_.MIR[i]->unsetCursor();
        form_.MarkImage[i]->unsetCursor();
    }
}

EditModeWiring::EditModeWiring(Application& app, EditContext& edit, ReferencePicture& reference,
                               std::function<void()> prepareScoreView, std::function<void()> autoBeam)
    : app_(app),
      window_(app.Form(), reference),
      ctx_{edit, window_, app.clock, std::move(prepareScoreView), std::move(autoBeam)} {
    QObject::connect(app.Form().EditorCh, &ToggleImage::clicked, &connections_, [this] { Click(); });
    ConnectTitleBox();
}

EditModeWiring::~EditModeWiring() {
    // The filters live on the window's controls; they go with this object.
    Form1& f = app_.Form();
    for (QObject* filter : connections_.children()) {
        f.DescriptText->removeEventFilter(filter);
        f.DescriptText->viewport()->removeEventFilter(filter);
        f.HpLb->viewport()->removeEventFilter(filter);
    }
}

void EditModeWiring::ConnectTitleBox() {
    Form1& f = app_.Form();
    TitleBox* box = f.DescriptText;
    // Keys reach the box; the mouse reaches the area its text is shown in.
    auto* events = new TitleBoxEvents(ctx_, &connections_);
    box->installEventFilter(events);
    box->viewport()->setMouseTracking(true);
    box->viewport()->installEventFilter(events);
    QObject::connect(box, &QPlainTextEdit::textChanged, &connections_, [this] { DescriptText_Change(ctx_); });
    f.HpLb->viewport()->setMouseTracking(true);
    f.HpLb->viewport()->installEventFilter(new HelpBoxEvents(ctx_, &connections_));
}

}  // namespace nuvelo
